import { Vector3 } from 'three';
import type { ClipDefinition } from '../clipSampler';
import { pose } from '../poses';
import { phase } from './cycle';

/** A happy one-second bounce: two dips, swaying side to side with both arms up. */
export const DANCE_LOOP: ClipDefinition = {
  name: 'Dance_Loop',
  frames: 24,
  loop: true,
  pose: (time) => {
    const p = phase(time, 1);
    const dip = (1 + Math.cos(2 * p)) / 2;
    const sway = Math.sin(p);
    const limb = (s: number) => {
      const knee = 10 + 26 * dip;
      const lift = 5 + 13 * dip;
      return {
        legLift: lift,
        knee,
        foot: knee - lift,
        legOut: 4,
        armDown: -52 + 16 * s * sway,
        armForward: 18,
        elbow: 42 + 16 * Math.sin(2 * p + s),
        armTwist: -20,
        wristSide: 12 * Math.sin(2 * p),
        curl: 0.15,
        thumb: 0.1,
      };
    };
    return pose({
      hips: new Vector3(0.05 * sway, 0, 0),
      hipsSide: -5 * sway,
      spineSide: 6 * sway,
      chestSide: 4 * sway,
      spineForward: 3 * dip,
      headTilt: 9 * sway,
      headNod: -4 + 3 * dip,
      left: limb(1),
      right: limb(-1),
    });
  },
};
