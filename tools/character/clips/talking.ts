import type { ClipDefinition } from '../clipSampler';
import { pose } from '../poses';
import { idlePose } from './idle';
import { phase } from './cycle';

/** Standing and chatting: one hand explains with an open palm, the head nods and tilts. */
export const IDLE_TALKING_LOOP: ClipDefinition = {
  name: 'Idle_Talking_Loop',
  frames: 70,
  loop: true,
  pose: (time) => {
    const p = phase(time, 70 / 24);
    const base = idlePose(time * (2.5 / (70 / 24)));
    return pose(
      {
        chestTurn: 6 * Math.sin(p),
        headNod: 4 * Math.sin(2 * p) - 2,
        headTilt: 6 * Math.sin(p + 0.5),
        headTurn: -5 * Math.sin(p),
        right: {
          armDown: 42,
          armForward: 28 + 12 * Math.sin(p),
          armTwist: -35,
          elbow: 72 + 16 * Math.sin(2 * p + 0.6),
          wristFlex: -10 + 8 * Math.sin(2 * p),
          curl: 0.12,
          thumb: 0.05,
        },
        left: { armForward: 8 + 6 * Math.sin(p + 2), elbow: 22 + 10 * Math.sin(2 * p), curl: 0.35 },
      },
      base,
    );
  },
};
