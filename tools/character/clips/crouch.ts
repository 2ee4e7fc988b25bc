import type { ClipDefinition } from '../clipSampler';
import { pose } from '../poses';
import { phase } from './cycle';

/** A low crouch with hands on the knees, breathing and glancing about. */
export const CROUCH_IDLE_LOOP: ClipDefinition = {
  name: 'Crouch_Idle_Loop',
  frames: 70,
  loop: true,
  pose: (time) => {
    const p = phase(time, 70 / 24);
    const breath = Math.sin(2 * p);
    const limb = {
      legLift: 72,
      legOut: 12,
      knee: 122,
      foot: 50,
      armDown: 42,
      armForward: 48,
      elbow: 44,
      wristFlex: -10,
      curl: 0.35,
    };
    return pose({
      spineForward: 22 + 1.5 * breath,
      chestForward: 6,
      neckNod: -8,
      headNod: -12 + 2 * breath,
      headTurn: 16 * Math.sin(p),
      headTilt: 5 * Math.sin(p + 1),
      left: limb,
      right: limb,
    });
  },
};
