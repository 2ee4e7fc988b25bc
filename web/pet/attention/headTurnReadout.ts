import { MathUtils, Quaternion, Vector3, type Object3D } from 'three';

const parent = new Quaternion();
const model = new Quaternion();
const turn = new Quaternion();
const face = new Vector3();

/**
 * How far the look actually turned the head bone, read back from its rotations before and after the look:
 * the turn is carried into the model's frame and applied to the model's forward direction (+z). Positive yaw
 * faces the model's +x, positive pitch tips the face down.
 */
export function measuredHeadTurn(modelRoot: Object3D, head: Object3D, before: Quaternion): { yawDegrees: number; pitchDegrees: number } {
  if (head.parent) head.parent.getWorldQuaternion(parent);
  else parent.identity();
  modelRoot.getWorldQuaternion(model);
  // The look premultiplies the head's rotation in its parent's frame: after = turn × before.
  turn.copy(head.quaternion).multiply(before.clone().invert());
  turn.premultiply(parent).multiply(parent.clone().invert());
  turn.premultiply(model.clone().invert()).multiply(model);
  face.set(0, 0, 1).applyQuaternion(turn);
  // The look turns about up first, then about the side axis: face = (sin y, −cos y sin p, cos y cos p).
  return {
    yawDegrees: MathUtils.radToDeg(Math.atan2(face.x, Math.hypot(face.y, face.z))),
    pitchDegrees: MathUtils.radToDeg(Math.atan2(-face.y, face.z)),
  };
}
