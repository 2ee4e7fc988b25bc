import type { ClipDefinition } from '../clipSampler';
import { pose } from '../poses';
import { phase } from './cycle';

/** Sitting on the ground, legs out front, leaning back on the hands and swinging the feet. */
export const SITTING_IDLE_LOOP: ClipDefinition = {
  name: 'Sitting_Idle_Loop',
  frames: 40,
  loop: true,
  pose: (time) => {
    const p = phase(time, 40 / 24);
    const breath = Math.sin(p);
    const limb = (s: number) => ({
      legLift: 84,
      legOut: 9,
      knee: 22 + 6 * Math.sin(p + (s > 0 ? 0 : Math.PI)),
      foot: 4 + 12 * Math.sin(p + (s > 0 ? 0.4 : Math.PI + 0.4)),
      armDown: 40,
      armForward: -22,
      elbow: 6,
      wristFlex: -62,
      curl: 0.15,
      thumb: 0.1,
    });
    return pose({
      spineForward: -6,
      chestForward: -3 - 1.5 * breath,
      headNod: 6 + 1.5 * Math.sin(p + 0.5),
      headTilt: 5 * Math.sin(p - 0.6),
      left: limb(1),
      right: limb(-1),
    });
  },
};
