import { Vector3 } from 'three';
import type { ClipDefinition } from '../clipSampler';
import { pose, type BodyPose } from '../poses';
import { phase } from './cycle';

const PERIOD = 2.5;

/** Breathing with a gentle sway; also the standing pose that other clips start from or return to. */
export function idlePose(time: number): BodyPose {
  const p = phase(time, PERIOD);
  const breath = Math.sin(p);
  return pose({
    hips: new Vector3(0.014 * Math.sin(p), 0, 0),
    hipsSide: -1.2 * Math.sin(p),
    spineSide: 1.6 * Math.sin(p - 0.4),
    chestForward: -1.6 * breath,
    chestSide: 0.8 * Math.sin(p - 0.8),
    neckNod: 0.8 * breath,
    headTilt: -2.2 * Math.sin(p - 1.1),
    headNod: 1.2 * Math.sin(2 * p),
    left: { shrug: 1.2 * breath, armDown: 44 + 1.5 * breath, armForward: 4 + 2 * Math.sin(p + 1), elbow: 14 + 3 * Math.sin(p + 0.5), knee: 1.5 },
    right: { shrug: 1.2 * breath, armDown: 44 + 1.5 * breath, armForward: 4 + 2 * Math.sin(p + 2), elbow: 14 + 3 * Math.sin(p + 1.5), knee: 1.5 },
  });
}

export const IDLE: ClipDefinition = { name: 'Idle_Loop', frames: 60, loop: true, pose: idlePose };
