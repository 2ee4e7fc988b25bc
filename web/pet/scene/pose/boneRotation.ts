import { Quaternion, Vector3, type Object3D } from 'three';

const parentRotation = new Quaternion();
const localAxis = new Vector3();
const turn = new Quaternion();

/**
 * Turns a bone's world orientation about a world axis: the axis is taken into the parent's frame (its world
 * matrices refreshed first, so calls along one chain see each other) and premultiplies the local quaternion.
 */
export function rotateBoneAboutWorldAxis(bone: Object3D | undefined, worldAxis: Vector3, angle: number): void {
  if (!bone) return;
  if (bone.parent) bone.parent.getWorldQuaternion(parentRotation);
  else parentRotation.identity();
  localAxis.copy(worldAxis).applyQuaternion(parentRotation.invert()).normalize();
  bone.quaternion.premultiply(turn.setFromAxisAngle(localAxis, angle));
}
