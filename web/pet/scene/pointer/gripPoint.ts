import { Vector3, type BufferAttribute, type Camera, type Line, type Object3D } from 'three';
import { LiftConfig } from '../physics/liftPhysics';

/** Height of the guide line above the grip point: the string the lifted character hangs from. */
const GUIDE_LENGTH = 0.28;

/** World position of the grip point at the back of the neck (world matrices refreshed first). */
export function gripWorldPosition(model: Object3D, gripBone: Object3D, target = new Vector3()): Vector3 {
  model.updateWorldMatrix(true, true);
  return gripBone.localToWorld(target.fromArray(LiftConfig.neckLocal));
}

export interface GripScreenPoint {
  x: number;
  y: number;
  clientX: number;
  clientY: number;
}

/** The grip point in canvas pixels (from its top-left) and in client pixels. */
export function gripScreenPoint(
  model: Object3D,
  gripBone: Object3D | undefined,
  camera: Camera,
  rect: { left: number; top: number; width: number; height: number },
): GripScreenPoint | null {
  if (!gripBone) return null;
  const ndc = gripWorldPosition(model, gripBone).project(camera);
  const x = ((ndc.x + 1) * rect.width) / 2;
  const y = ((1 - ndc.y) * rect.height) / 2;
  return { x, y, clientX: rect.left + x, clientY: rect.top + y };
}

/** The dashed line from the grip point straight up, shown while the preview character is lifted. */
export function updateGuideLine(line: Line, visible: boolean, model: Object3D | null, gripBone: Object3D | undefined): void {
  line.visible = visible;
  if (!visible || !model || !gripBone) return;
  const grip = gripWorldPosition(model, gripBone);
  const position = line.geometry.getAttribute('position') as BufferAttribute;
  position.setXYZ(0, grip.x, grip.y, grip.z);
  position.setXYZ(1, grip.x, grip.y + GUIDE_LENGTH, grip.z);
  position.needsUpdate = true;
  line.computeLineDistances();
}
