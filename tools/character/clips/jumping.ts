import type { ClipDefinition } from '../clipSampler';
import { keyframes } from '../clipSampler';
import { pose, type BodyPose, type LimbPose } from '../poses';
import { idlePose } from './idle';

const STAND = idlePose(0);

function both(limb: Partial<LimbPose>, patch: Parameters<typeof pose>[0] = {}): BodyPose {
  return pose({ ...patch, both: limb });
}

/** Knees bent with the feet flat on the ground. */
function crouch(knee: number, lift: number, extra: Partial<LimbPose> = {}): Partial<LimbPose> {
  return { knee, legLift: lift, foot: knee - lift, ...extra };
}

/*
 * The arms swing in front of the body all through the jump: back while crouching, forward and up into the
 * hop, up and a little out at the top, forward for balance on the way down. Never out to the sides, where
 * they would read as the rig's rest pose.
 */
const ANTICIPATION = both(
  { ...crouch(64, 36), armForward: -32, armDown: 42, elbow: 18, curl: 0.5 },
  { spineForward: 10, chestForward: 3, headNod: -8 },
);
const TAKE_OFF = both({ legLift: 2, knee: 4, foot: -28, toes: 10, armForward: 70, armDown: 38, elbow: 24, curl: 0.2 }, { spineForward: -2, headNod: -8 });
/** The top of the hop: knees tucked, arms flung up in front, a little apart. */
const APEX = both(
  { legLift: 38, knee: 62, foot: -12, legOut: 6, armDown: 26, armForward: 88, elbow: 24, armTwist: -20, curl: 0.1, thumb: 0.1 },
  { spineForward: -3, headNod: -6, grounding: 0 },
);
/** Coming down, arms reaching forward for balance: the pose a fall holds. */
const DESCENT = both(
  { legLift: 14, knee: 20, foot: -10, legOut: 3, armDown: 24, armForward: 72, elbow: 22, armTwist: -12, curl: 0.1, thumb: 0.1 },
  { spineForward: 2, headNod: 8, grounding: 0 },
);
const TOUCH_DOWN = both({ legLift: 8, knee: 10, foot: -2, armDown: 28, armForward: 62, elbow: 22, curl: 0.15 }, { headNod: 6 });
const IMPACT = both(
  { ...crouch(72, 42), legOut: 4, armDown: 30, armForward: 36, elbow: 32, curl: 0.4 },
  { spineForward: 13, chestForward: 3, headNod: -4 },
);

/** Used by the jump (0–1.15 s, then the landing clip) and by falls (held between 0.575 and 0.85 s). */
export const JUMP_LOOP: ClipDefinition = {
  name: 'Jump_Loop',
  frames: 60,
  loop: true,
  pose: (time) =>
    keyframes(
      [
        [0, STAND],
        [0.15, ANTICIPATION],
        [0.32, TAKE_OFF],
        [0.575, APEX],
        [0.85, DESCENT],
        [1.15, TOUCH_DOWN],
        [1.32, IMPACT],
        [1.8, both({ ...crouch(8, 5) }, { spineForward: 2 })],
        [2.5, STAND],
      ],
      time,
    ),
};

/** The landing: from touch-down into an impact crouch and back up to the standing pose at 1.25 s. */
export const JUMP_LAND: ClipDefinition = {
  name: 'Jump_Land',
  frames: 30,
  loop: false,
  pose: (time) =>
    keyframes(
      [
        [0, TOUCH_DOWN],
        [0.13, IMPACT],
        [0.32, both({ ...crouch(58, 34), armDown: 34, armForward: 26, elbow: 28, curl: 0.35 }, { spineForward: 10, chestForward: 2, headNod: -2 })],
        [0.72, both({ ...crouch(16, 9), armDown: 40, armForward: 10, elbow: 18, curl: 0.3 }, { spineForward: 4 })],
        [1.0, both({ ...crouch(3, 1) }, { spineForward: -1.5, chestForward: -1 })],
        [1.25, STAND],
      ],
      time,
    ),
};

/** Getting ready and leaving the ground, ending on the way up. */
export const JUMP_START: ClipDefinition = {
  name: 'Jump_Start',
  frames: 32,
  loop: false,
  pose: (time) =>
    keyframes(
      [
        [0, STAND],
        [0.3, ANTICIPATION],
        [0.5, both({ ...crouch(80, 46), armForward: -40, armDown: 44, elbow: 16, curl: 0.55 }, { spineForward: 13, chestForward: 4, headNod: -12 })],
        [0.72, TAKE_OFF],
        [1.0, pose({ ...APEX, grounding: 1, air: 0.12 }, APEX)],
        [1.3333, pose({ grounding: 1, air: 0.28 }, APEX)],
      ],
      time,
    ),
};
