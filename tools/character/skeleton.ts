import { Vector3 } from 'three';
import { DEG, vec } from './math';

/** +1 for the character's left (+x, it faces +z), −1 for its right. */
export type Side = 1 | -1;
export const SIDES: readonly Side[] = [1, -1];

export function sideSuffix(side: Side): '.L' | '.R' {
  return side === 1 ? '.L' : '.R';
}

export function sided(name: string, side: Side): string {
  return name + sideSuffix(side);
}

/** A joint in the bind pose. Every bind rotation is the identity, so local axes are the model's axes. */
export interface BoneDefinition {
  readonly name: string;
  readonly parent: string | null;
  /** Bind-pose position in model space. */
  readonly position: Vector3;
}

/** The arms are bound in a relaxed A-pose, this far below horizontal. */
export const ARM_BIND_ANGLE = 40 * DEG;
export const UPPER_ARM_LENGTH = 0.27;
export const LOWER_ARM_LENGTH = 0.24;

export const FINGERS = ['thumb', 'index', 'middle', 'ring', 'little'] as const;
export type Finger = (typeof FINGERS)[number];
export const FINGER_SEGMENTS = ['proximal', 'intermediate', 'distal'] as const;

export interface ArmFrame {
  /** The upper_arm joint. */
  readonly shoulder: Vector3;
  readonly elbow: Vector3;
  readonly wrist: Vector3;
  /** Unit vector down the arm in the bind pose. */
  readonly along: Vector3;
  /** Unit normal of the palm (palms face down and in). */
  readonly palm: Vector3;
  /** Unit vector across the knuckles, from the little finger to the index finger (forward). */
  readonly across: Vector3;
}

export function armFrame(side: Side): ArmFrame {
  const along = vec(side * Math.cos(ARM_BIND_ANGLE), -Math.sin(ARM_BIND_ANGLE), 0);
  const palm = vec(-side * Math.sin(ARM_BIND_ANGLE), -Math.cos(ARM_BIND_ANGLE), 0);
  const across = vec(0, 0, 1);
  const shoulder = vec(side * 0.255, 1.15, -0.01);
  const elbow = shoulder.clone().addScaledVector(along, UPPER_ARM_LENGTH);
  const wrist = elbow.clone().addScaledVector(along, LOWER_ARM_LENGTH);
  return { shoulder, elbow, wrist, along, palm, across };
}

export interface FingerLayout {
  readonly finger: Finger;
  /** Joint positions of proximal, intermediate and distal, then the tip. */
  readonly joints: readonly [Vector3, Vector3, Vector3, Vector3];
  readonly radius: number;
}

/** Knuckle placement, splay and segment lengths per finger, in the hand's own terms. */
const FINGER_SHAPE: Record<Finger, { reach: number; across: number; palmward: number; splay: number; lengths: [number, number, number]; radius: number }> = {
  thumb: { reach: 0.022, across: 0.036, palmward: 0.018, splay: 0, lengths: [0.036, 0.026, 0.022], radius: 0.022 },
  index: { reach: 0.094, across: 0.037, palmward: 0.002, splay: 0.1, lengths: [0.034, 0.024, 0.02], radius: 0.0195 },
  middle: { reach: 0.098, across: 0.012, palmward: 0.002, splay: 0.0, lengths: [0.037, 0.026, 0.021], radius: 0.02 },
  ring: { reach: 0.094, across: -0.013, palmward: 0.002, splay: -0.08, lengths: [0.034, 0.024, 0.02], radius: 0.019 },
  little: { reach: 0.086, across: -0.037, palmward: 0.002, splay: -0.18, lengths: [0.028, 0.02, 0.018], radius: 0.017 },
};

export function fingerLayout(side: Side, finger: Finger): FingerLayout {
  const arm = armFrame(side);
  const shape = FINGER_SHAPE[finger];
  const base = arm.wrist
    .clone()
    .addScaledVector(arm.along, shape.reach)
    .addScaledVector(arm.across, shape.across)
    .addScaledVector(arm.palm, shape.palmward);
  const direction =
    finger === 'thumb'
      ? arm.along.clone().multiplyScalar(0.72).addScaledVector(arm.across, 0.55).addScaledVector(arm.palm, 0.42).normalize()
      : arm.along.clone().addScaledVector(arm.across, shape.splay).normalize();
  const joints: Vector3[] = [base];
  for (const length of shape.lengths) joints.push(joints[joints.length - 1]!.clone().addScaledVector(direction, length));
  return { finger, joints: joints as unknown as FingerLayout['joints'], radius: shape.radius };
}

export const HIP_JOINT_X = 0.15;

export interface LegFrame {
  readonly hip: Vector3;
  readonly knee: Vector3;
  readonly ankle: Vector3;
  readonly ball: Vector3;
}

export function legFrame(side: Side): LegFrame {
  const x = side * HIP_JOINT_X;
  return { hip: vec(x, 0.6, 0), knee: vec(x, 0.34, 0.01), ankle: vec(x, 0.1, -0.01), ball: vec(x, 0.03, 0.15) };
}

export const HEAD_JOINT = vec(0, 1.38, -0.01);
export const NECK_JOINT = vec(0, 1.24, -0.01);
export const CHEST_JOINT = vec(0, 0.98, 0);
export const SPINE_JOINT = vec(0, 0.8, 0);
export const HIPS_JOINT = vec(0, 0.66, 0);

function buildSkeleton(): BoneDefinition[] {
  const bones: BoneDefinition[] = [
    { name: 'hips', parent: null, position: HIPS_JOINT },
    { name: 'spine', parent: 'hips', position: SPINE_JOINT },
    { name: 'chest', parent: 'spine', position: CHEST_JOINT },
    { name: 'neck', parent: 'chest', position: NECK_JOINT },
    { name: 'head', parent: 'neck', position: HEAD_JOINT },
    { name: 'eye.L', parent: 'head', position: vec(0.39, 1.8, 0.6) },
    { name: 'eye.R', parent: 'head', position: vec(-0.39, 1.8, 0.6) },
  ];
  for (const side of SIDES) {
    const arm = armFrame(side);
    bones.push(
      { name: sided('shoulder', side), parent: 'chest', position: vec(side * 0.06, 1.16, -0.01) },
      { name: sided('upper_arm', side), parent: sided('shoulder', side), position: arm.shoulder },
      { name: sided('lower_arm', side), parent: sided('upper_arm', side), position: arm.elbow },
      { name: sided('hand', side), parent: sided('lower_arm', side), position: arm.wrist },
    );
    for (const finger of FINGERS) {
      const layout = fingerLayout(side, finger);
      FINGER_SEGMENTS.forEach((segment, index) => {
        bones.push({
          name: sided(`${finger}_${segment}`, side),
          parent: index === 0 ? sided('hand', side) : sided(`${finger}_${FINGER_SEGMENTS[index - 1]}`, side),
          position: layout.joints[index]!,
        });
      });
    }
  }
  for (const side of SIDES) {
    const leg = legFrame(side);
    bones.push(
      { name: sided('upper_leg', side), parent: 'hips', position: leg.hip },
      { name: sided('lower_leg', side), parent: sided('upper_leg', side), position: leg.knee },
      { name: sided('foot', side), parent: sided('lower_leg', side), position: leg.ankle },
      { name: sided('toes', side), parent: sided('foot', side), position: leg.ball },
    );
  }
  return bones;
}

/** The 53 joints, parents before children. */
export const SKELETON: readonly BoneDefinition[] = Object.freeze(buildSkeleton());

/** The bones the clips leave alone. */
export const UNANIMATED_BONES: readonly string[] = ['eye.L', 'eye.R'];

const indexByName = new Map(SKELETON.map((bone, index) => [bone.name, index]));

export function boneIndex(name: string): number {
  const index = indexByName.get(name);
  if (index === undefined) throw new Error(`unknown bone ${name}`);
  return index;
}

export function boneDefinition(name: string): BoneDefinition {
  return SKELETON[boneIndex(name)]!;
}
