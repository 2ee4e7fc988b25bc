import { Vector3 } from 'three';
import { lerp, vec } from '../math';
import { pathFrames, tubeRows } from '../loft';
import { MeshBuilder, type BuiltMesh } from '../meshBuilder';
import { bodyField } from '../skinWeights';
import { armFrame, LOWER_ARM_LENGTH, SIDES, UPPER_ARM_LENGTH, type Side } from '../skeleton';
import { addHand } from './hands';

/** Arm radius by distance along the arm from the shoulder joint (interpolated between stations). */
const ARM_RADII: readonly [number, number][] = [
  [-0.06, 0.07],
  [0.05, 0.07],
  [0.2, 0.062],
  [UPPER_ARM_LENGTH, 0.058],
  [0.36, 0.055],
  [UPPER_ARM_LENGTH + LOWER_ARM_LENGTH - 0.03, 0.045],
  [UPPER_ARM_LENGTH + LOWER_ARM_LENGTH + 0.01, 0.04],
];

export function armRadius(along: number): number {
  for (let i = 0; i + 1 < ARM_RADII.length; i++) {
    const [a, ra] = ARM_RADII[i]!;
    const [b, rb] = ARM_RADII[i + 1]!;
    if (along <= b) return lerp(ra, rb, Math.max(0, (along - a) / (b - a)));
  }
  return ARM_RADII[ARM_RADII.length - 1]![1];
}

function addArm(builder: MeshBuilder, side: Side): void {
  const arm = armFrame(side);
  const stations: number[] = [];
  // The upper arm stays under the sleeve; starting it clear of the shoulder keeps it from poking out there.
  for (let d = 0.1; d <= UPPER_ARM_LENGTH + LOWER_ARM_LENGTH + 0.011; d += 0.035) stations.push(d);
  const path = stations.map((d) => arm.shoulder.clone().addScaledVector(arm.along, d));
  const frames = pathFrames(path, arm.across);
  const rows = tubeRows(frames, 10, (row, theta) => {
    const r = armRadius(stations[row]!);
    return [Math.cos(theta) * r, Math.sin(theta) * r * 0.92];
  });
  builder.addGrid(rows, bodyField, { wrap: true, capStart: path[0]!.clone().addScaledVector(arm.along, -0.04) });
}

/** The neck runs from inside the top up into the head; only a short stretch under the chin shows. */
function addNeck(builder: MeshBuilder): void {
  const path: Vector3[] = [];
  for (let y = 1.1; y <= 1.56; y += 0.046) path.push(vec(0, y, -0.015));
  const frames = pathFrames(path, vec(0, 0, 1));
  const rows = tubeRows(frames, 12, (row, theta) => {
    const r = row === 0 ? 0.1 : 0.082;
    return [Math.cos(theta) * r * 0.95, Math.sin(theta) * r];
  });
  builder.addGrid(rows, bodyField, { wrap: true, capStart: path[0]!, capEnd: path[path.length - 1]! });
}

/** "身体": the skin that shows — neck, arms and hands with fingers (the trunk is clothed). */
export function buildBody(): BuiltMesh {
  const builder = new MeshBuilder('身体');
  addNeck(builder);
  for (const side of SIDES) {
    addArm(builder, side);
    addHand(builder, side);
  }
  return builder.build();
}
