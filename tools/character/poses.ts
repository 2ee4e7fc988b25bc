import { Quaternion, Vector3 } from 'three';
import { axisAngle, AXIS_X, AXIS_Y, AXIS_Z, DEG } from './math';
import { armFrame, FINGER_SEGMENTS, FINGERS, fingerLayout, sided, SKELETON, UNANIMATED_BONES, type Side } from './skeleton';

/**
 * A pose in the few numbers an animator thinks in (degrees and scene units), turned into local bone
 * rotations. Bind rotations are all identity, so every axis below is a model axis; left-side rotations
 * are built and the right side gets their mirror image.
 */
export interface LimbPose {
  /** Collarbone raise and forward roll. */
  readonly shrug: number;
  readonly shoulderForward: number;
  /** Lowering of the arm from the bind A-pose (about 50 hangs it straight down). */
  readonly armDown: number;
  /** Swing forward of the arm (hand towards +z). */
  readonly armForward: number;
  /** Twist about the arm's own axis (positive turns the palm backwards). */
  readonly armTwist: number;
  /** Elbow bend (hand comes forward). */
  readonly elbow: number;
  readonly wristFlex: number;
  readonly wristSide: number;
  /** Finger curl 0 (straight) … 1 (fist), thumb likewise. */
  readonly curl: number;
  readonly thumb: number;
  /** Thigh forward (knee up), outward and twist. */
  readonly legLift: number;
  readonly legOut: number;
  readonly legTwist: number;
  readonly knee: number;
  /** Ankle: toes up; toes: bend up at the ball. */
  readonly foot: number;
  readonly toes: number;
}

export interface BodyPose {
  /** Hips offset from their bind position. */
  readonly hips: Vector3;
  /** Hips, spine and chest: lean forward, lean to the character's left, turn to its left. */
  readonly hipsForward: number;
  readonly hipsSide: number;
  readonly hipsTurn: number;
  readonly spineForward: number;
  readonly spineSide: number;
  readonly spineTurn: number;
  readonly chestForward: number;
  readonly chestSide: number;
  readonly chestTurn: number;
  /** Neck and head: nod down, turn to the left, tilt to the left. */
  readonly neckNod: number;
  readonly neckTurn: number;
  readonly neckTilt: number;
  readonly headNod: number;
  readonly headTurn: number;
  readonly headTilt: number;
  readonly left: LimbPose;
  readonly right: LimbPose;
  /** How much the hips are moved so the lowest sole point stands at `air` (0: hips stay where given). */
  readonly grounding: number;
  /** Height of the lowest sole point above the ground when grounded. */
  readonly air: number;
}

export const RELAXED_LIMB: LimbPose = {
  shrug: 0,
  shoulderForward: 0,
  armDown: 44,
  armForward: 4,
  armTwist: 0,
  elbow: 14,
  wristFlex: 6,
  wristSide: 0,
  curl: 0.3,
  thumb: 0.2,
  legLift: 0,
  legOut: 0,
  legTwist: 0,
  knee: 0,
  foot: 0,
  toes: 0,
};

export const STANDING: BodyPose = {
  hips: new Vector3(),
  hipsForward: 0,
  hipsSide: 0,
  hipsTurn: 0,
  spineForward: 0,
  spineSide: 0,
  spineTurn: 0,
  chestForward: 0,
  chestSide: 0,
  chestTurn: 0,
  neckNod: 0,
  neckTurn: 0,
  neckTilt: 0,
  headNod: 0,
  headTurn: 0,
  headTilt: 0,
  left: RELAXED_LIMB,
  right: RELAXED_LIMB,
  grounding: 1,
  air: 0,
};

export type PosePatch = Partial<Omit<BodyPose, 'left' | 'right'>> & { left?: Partial<LimbPose>; right?: Partial<LimbPose>; both?: Partial<LimbPose> };

/** A pose from the standing one with some values replaced. */
export function pose(patch: PosePatch, base: BodyPose = STANDING): BodyPose {
  const { left, right, both, ...rest } = patch;
  return {
    ...base,
    ...rest,
    left: { ...base.left, ...both, ...left },
    right: { ...base.right, ...both, ...right },
  };
}

/** Lean forward about x, to the side about z (negative z tips +y towards +x), turn about y. */
function trunk(forward: number, side: number, turn: number): Quaternion {
  return axisAngle(AXIS_Y, turn * DEG).multiply(axisAngle(AXIS_X, forward * DEG)).multiply(axisAngle(AXIS_Z, -side * DEG));
}

function mirrored(q: Quaternion, side: Side): Quaternion {
  return side === 1 ? q : new Quaternion(q.x, -q.y, -q.z, q.w);
}

/** Local rotations of one side's limbs, built for the left side and mirrored for the right. */
function limbRotations(limb: LimbPose, side: Side, out: Map<string, Quaternion>): void {
  const arm = armFrame(1);
  const bendAxis = arm.along.clone().cross(AXIS_Z); // elbow: along turns towards +z
  const palmAxis = arm.along.clone().cross(arm.palm); // wrist and fingers curl towards the palm
  const put = (name: string, q: Quaternion) => out.set(sided(name, side), mirrored(q, side));

  put('shoulder', axisAngle(AXIS_X, -limb.shoulderForward * DEG).multiply(axisAngle(AXIS_Z, limb.shrug * DEG)));
  put(
    'upper_arm',
    axisAngle(AXIS_X, -limb.armForward * DEG)
      .multiply(axisAngle(AXIS_Z, -limb.armDown * DEG))
      .multiply(axisAngle(arm.along, limb.armTwist * DEG)),
  );
  put('lower_arm', axisAngle(bendAxis, limb.elbow * DEG));
  put('hand', axisAngle(palmAxis, limb.wristFlex * DEG).multiply(axisAngle(arm.palm, limb.wristSide * DEG)));
  for (const finger of FINGERS) {
    const layout = fingerLayout(1, finger);
    const direction = layout.joints[3].clone().sub(layout.joints[0]).normalize();
    const axis = direction.clone().cross(arm.palm).normalize();
    const amount = finger === 'thumb' ? limb.thumb : limb.curl;
    // Knuckles bend less than the middle joints; the little finger curls most.
    const spread = finger === 'little' ? 1.15 : finger === 'index' ? 0.9 : 1;
    const angles = finger === 'thumb' ? [20, 30, 35] : [55, 80, 55];
    FINGER_SEGMENTS.forEach((segment, i) => put(`${finger}_${segment}`, axisAngle(axis, angles[i]! * amount * spread * DEG)));
  }
  put(
    'upper_leg',
    axisAngle(AXIS_X, -limb.legLift * DEG)
      .multiply(axisAngle(AXIS_Z, limb.legOut * DEG))
      .multiply(axisAngle(AXIS_Y, limb.legTwist * DEG)),
  );
  put('lower_leg', axisAngle(AXIS_X, limb.knee * DEG));
  put('foot', axisAngle(AXIS_X, -limb.foot * DEG));
  put('toes', axisAngle(AXIS_X, -limb.toes * DEG));
}

export interface PoseRotations {
  readonly rotations: Map<string, Quaternion>;
  /** Offset of the hips from their bind position (before grounding). */
  readonly hips: Vector3;
}

export function poseRotations(body: BodyPose): PoseRotations {
  const rotations = new Map<string, Quaternion>();
  rotations.set('hips', trunk(body.hipsForward, body.hipsSide, body.hipsTurn));
  rotations.set('spine', trunk(body.spineForward, body.spineSide, body.spineTurn));
  rotations.set('chest', trunk(body.chestForward, body.chestSide, body.chestTurn));
  rotations.set('neck', trunk(body.neckNod, body.neckTilt, body.neckTurn));
  rotations.set('head', trunk(body.headNod, body.headTilt, body.headTurn));
  limbRotations(body.left, 1, rotations);
  limbRotations(body.right, -1, rotations);
  for (const bone of SKELETON) {
    if (!UNANIMATED_BONES.includes(bone.name) && !rotations.has(bone.name)) throw new Error(`pose misses ${bone.name}`);
  }
  return { rotations, hips: body.hips.clone() };
}

/** Weighted sum of poses, number by number (rotations are then built from the summed numbers). */
export function combinePoses(terms: readonly (readonly [BodyPose, number])[]): BodyPose {
  const sum = <T extends object>(pick: (pose: BodyPose) => T): T => {
    const keys = Object.keys(pick(terms[0]![0])) as (keyof T)[];
    const out: Record<string, number> = {};
    for (const key of keys) {
      if (typeof pick(terms[0]![0])[key] !== 'number') continue;
      out[key as string] = terms.reduce((total, [p, w]) => total + (pick(p)[key] as number) * w, 0);
    }
    return out as T;
  };
  const hips = new Vector3();
  for (const [p, w] of terms) hips.addScaledVector(p.hips, w);
  return { ...sum((p) => p), hips, left: sum((p) => p.left), right: sum((p) => p.right) };
}
