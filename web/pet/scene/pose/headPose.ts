import { MathUtils, Quaternion, Vector3, type Object3D } from 'three';
import { LiftConfig } from '../physics/liftPhysics';

export const HEAD_TILT_DEGREES = -5;
const HANGING_EPSILON = 0.00001;

/** The head's yaw and pitch towards what it looks at, degrees (zero while nothing is followed). */
export interface HeadLookAngles {
  readonly yaw: number;
  readonly pitch: number;
}

const parentRotation = new Quaternion();
const modelRotation = new Quaternion();
const axis = new Vector3();
const rotation = new Quaternion();

/**
 * The fixed tilt that tips the head back by 5° about the model's sideways axis, in the head's parent frame;
 * taken once from the rest pose at load.
 */
export function headTiltFor(model: Object3D, head: Object3D): Quaternion {
  model.getWorldQuaternion(modelRotation);
  if (head.parent) head.parent.getWorldQuaternion(parentRotation);
  else parentRotation.identity();
  axis.set(1, 0, 0).applyQuaternion(modelRotation).applyQuaternion(parentRotation.invert()).normalize();
  return new Quaternion().setFromAxisAngle(axis, MathUtils.degToRad(HEAD_TILT_DEGREES));
}

export interface HeadPoseInput {
  tilt: Quaternion;
  /** Hanging weight of the lift physics. */
  weight: number;
  /** Body pitch of the lift physics. */
  pitch: number;
  look: HeadLookAngles;
}

/**
 * Tilt, the droop of a hanging head, and the look (about the model's up axis, then its sideways axis).
 * Returns the head's quaternion before the look.
 */
export function poseHead(model: Object3D, head: Object3D, input: HeadPoseInput, beforeLook = new Quaternion()): Quaternion {
  head.quaternion.premultiply(input.tilt);
  if (input.weight > HANGING_EPSILON) {
    const droop = MathUtils.degToRad(LiftConfig.headDroopDegrees) * input.weight + 0.3 * input.pitch;
    head.quaternion.premultiply(rotation.setFromAxisAngle(axis.set(1, 0, 0), droop));
  }
  beforeLook.copy(head.quaternion);
  const { yaw, pitch } = input.look;
  if (yaw !== 0 || pitch !== 0) {
    if (head.parent) head.parent.getWorldQuaternion(parentRotation);
    else parentRotation.identity();
    parentRotation.invert();
    model.getWorldQuaternion(modelRotation);
    const turns: [number, number, number, number][] = [
      [0, 1, 0, yaw],
      [1, 0, 0, pitch],
    ];
    for (const [x, y, z, degrees] of turns) {
      axis.set(x, y, z).applyQuaternion(modelRotation).applyQuaternion(parentRotation).normalize();
      head.quaternion.premultiply(rotation.setFromAxisAngle(axis, MathUtils.degToRad(degrees)));
    }
  }
  return beforeLook;
}
