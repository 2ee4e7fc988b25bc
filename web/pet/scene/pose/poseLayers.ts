/**
 * The procedural layers added to the sampled clip pose: walking hips, breathing, the wave, the idle stance and
 * the limbs of a hanging character. Each acts on bones through world axes, in a fixed order.
 */
import { MathUtils, Vector3, type Object3D } from 'three';
import { LocomotionModes } from '../../desktop/locomotionModes';
import { rotateBoneAboutWorldAxis } from './boneRotation';
import type { BoneTable, PoseRecord } from './skeletonPose';

export const WORLD_X = Object.freeze(new Vector3(1, 0, 0)) as Vector3;
export const WORLD_Z = Object.freeze(new Vector3(0, 0, 1)) as Vector3;
const STANCE = MathUtils.degToRad(3);
/** The wave's arm reaches full height in this much time in the action. */
const WAVE_RAMP_SECONDS = 0.25;

const rootX = new Vector3();
const rootZ = new Vector3();

/** The root's own sideways (X) and facing (Z) axes in world space (shared vectors, valid until the next call). */
export function rootAxes(root: Object3D): { x: Vector3; z: Vector3 } {
  return {
    x: rootX.set(1, 0, 0).applyQuaternion(root.quaternion),
    z: rootZ.set(0, 0, 1).applyQuaternion(root.quaternion),
  };
}

const loweredHips = new Vector3();

/**
 * While walking the hips keep their rest rotation, a little lower than at rest. `weight` below 1 blends from
 * the clip's own hips towards that (the layer ending).
 */
export function lowerWalkingHips(bones: BoneTable, restPose: PoseRecord, weight = 1): void {
  const hips = bones.boneByName('hips');
  const rest = restPose.get(hips?.name ?? '');
  if (!hips || !rest) return;
  loweredHips.copy(rest.position);
  loweredHips.y -= LocomotionModes.walk.hipLowering;
  if (weight >= 1) {
    hips.position.copy(loweredHips);
    hips.quaternion.copy(rest.quaternion);
  } else {
    hips.position.lerp(loweredHips, weight);
    hips.quaternion.slerp(rest.quaternion, weight);
  }
}

export function breathe(bones: BoneTable, time: number): void {
  const chest = bones.boneByName('chest');
  if (!chest) return;
  const s = Math.sin(1.8 * time);
  chest.scale.set(1 + 0.008 * s, 1 + 0.009 * s, 1 + 0.016 * s);
}

/** The wave's own weight: its arm comes up over the first 0.25 s of the action. */
export function waveWeight(modeTime: number): number {
  return Math.min(modeTime / WAVE_RAMP_SECONDS, 1);
}

/** The raised right arm waving, at weight `a`. */
export function wave(bones: BoneTable, time: number, a: number): void {
  const swing = Math.sin(6 * time);
  rotateBoneAboutWorldAxis(bones.boneByName('upper_arm.R'), WORLD_Z, -1.05 * a);
  rotateBoneAboutWorldAxis(bones.boneByName('upper_arm.R'), WORLD_X, -0.7 * a);
  rotateBoneAboutWorldAxis(bones.boneByName('lower_arm.R'), WORLD_Z, (-0.6 - 0.25 * swing) * a);
  rotateBoneAboutWorldAxis(bones.boneByName('lower_arm.R'), WORLD_X, -0.45 * a);
  rotateBoneAboutWorldAxis(bones.boneByName('hand.R'), WORLD_Z, 0.15 * swing * a);
}

/** Feet a little apart, arms a little away from the body, in the root's facing plane. */
export function idleStance(bones: BoneTable, root: Object3D, weight: number): void {
  const { z } = rootAxes(root);
  rotateBoneAboutWorldAxis(bones.boneByName('upper_leg.L'), z, -STANCE * weight);
  rotateBoneAboutWorldAxis(bones.boneByName('upper_leg.R'), z, STANCE * weight);
  rotateBoneAboutWorldAxis(bones.boneByName('upper_arm.L'), z, STANCE * weight);
  rotateBoneAboutWorldAxis(bones.boneByName('upper_arm.R'), z, -STANCE * weight);
}

export interface LegSwing {
  legRoll: number;
  legPitch: number;
}

/** Arms out, legs swinging and kicking, feet pointing: a character held up by the neck (`weight` below 1: letting go). */
export function hangLimbs(bones: BoneTable, root: Object3D, time: number, swing: LegSwing, weight = 1): void {
  const { x, z } = rootAxes(root);
  const p = swing.legPitch;
  const r = swing.legRoll;
  const arm = 0.07 * Math.sin(3 * time);
  const kick = Math.sin(5 * time);
  const w = weight;
  rotateBoneAboutWorldAxis(bones.boneByName('upper_arm.L'), WORLD_Z, w * (0.1 + arm));
  rotateBoneAboutWorldAxis(bones.boneByName('upper_arm.R'), WORLD_Z, w * (-0.1 + arm));
  rotateBoneAboutWorldAxis(bones.boneByName('upper_leg.L'), z, w * r);
  rotateBoneAboutWorldAxis(bones.boneByName('upper_leg.R'), z, w * 0.88 * r);
  rotateBoneAboutWorldAxis(bones.boneByName('upper_leg.L'), x, w * (p + 0.14 * kick));
  rotateBoneAboutWorldAxis(bones.boneByName('upper_leg.R'), x, w * (0.9 * p - 0.14 * kick));
  rotateBoneAboutWorldAxis(bones.boneByName('lower_leg.L'), x, w * (-0.28 - 0.15 * kick - 0.45 * Math.abs(p)));
  rotateBoneAboutWorldAxis(bones.boneByName('lower_leg.R'), x, w * (-0.28 + 0.15 * kick - 0.4 * Math.abs(p)));
  rotateBoneAboutWorldAxis(bones.boneByName('foot.L'), x, w * (-0.12 - 0.3 * p));
  rotateBoneAboutWorldAxis(bones.boneByName('foot.R'), x, w * (-0.12 - 0.28 * p));
}

/** After a lift gives way to another action, the legs' swing fades out with the hanging weight. */
export function residualLegSwing(bones: BoneTable, root: Object3D, swing: LegSwing, weight: number): void {
  const { x, z } = rootAxes(root);
  for (const side of ['L', 'R']) {
    const leg = bones.boneByName(`upper_leg.${side}`);
    rotateBoneAboutWorldAxis(leg, z, swing.legRoll * weight);
    rotateBoneAboutWorldAxis(leg, x, swing.legPitch * weight);
  }
}

/** Height of the jump hop: half a sine over the jump's duration. */
export function hopHeight(modeTime: number, jumpDuration: number): number {
  const a = Math.min(modeTime / jumpDuration, 1);
  return 0.5 * Math.sin(a * Math.PI);
}
