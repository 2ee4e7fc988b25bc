import { Vector3 } from 'three';
import type { ClipDefinition } from '../clipSampler';
import { pose, type LimbPose } from '../poses';
import { bump, phase } from './cycle';

interface Gait {
  readonly period: number;
  readonly stride: number;
  readonly swingKnee: number;
  readonly stanceKnee: number;
  readonly armSwing: number;
  readonly elbow: number;
  readonly lean: number;
  readonly bob: number;
  readonly curl: number;
}

/** One leg through a gait cycle; q = 0 is heel strike, the foot leaves the ground near q = π. */
function leg(q: number, gait: Gait): Partial<LimbPose> {
  return {
    legLift: gait.stride * Math.cos(q) + 3,
    knee: gait.stanceKnee * bump(q, 0.45, 0.45) + gait.swingKnee * bump(q, 4.2, 0.7),
    foot: 12 * bump(q, 0, 0.35) - 24 * bump(q, 2.95, 0.35) + 10 * bump(q, 4.9, 0.5),
    toes: 28 * bump(q, 2.75, 0.3),
  };
}

/** Arms swing against the legs: the left arm forward while the right leg is. */
function arm(q: number, gait: Gait): Partial<LimbPose> {
  const swing = -gait.armSwing * Math.cos(q);
  return {
    armForward: swing + 4,
    armDown: 46,
    elbow: gait.elbow + 0.35 * Math.max(0, swing),
    curl: gait.curl,
  };
}

function gaitPose(gait: Gait) {
  return (time: number) => {
    const p = phase(time, gait.period);
    const left = p;
    const right = p + Math.PI;
    return pose({
      hips: new Vector3(0.018 * Math.sin(p), -gait.bob * (1 - Math.cos(2 * p)) * 0.5, 0),
      hipsTurn: -6 * Math.cos(p),
      hipsSide: 2.5 * Math.sin(p),
      spineForward: gait.lean * 0.5,
      spineTurn: 3 * Math.cos(p),
      chestForward: gait.lean * 0.5,
      chestTurn: 5 * Math.cos(p),
      chestSide: -1.5 * Math.sin(p),
      headNod: -gait.lean * 0.7,
      headTurn: -2 * Math.cos(p),
      headTilt: -1.5 * Math.sin(p),
      left: { ...leg(left, gait), ...arm(left, gait) },
      right: { ...leg(right, gait), ...arm(right, gait) },
    });
  };
}

const WALK: Gait = { period: 32 / 24, stride: 21, swingKnee: 52, stanceKnee: 9, armSwing: 17, elbow: 16, lean: 3, bob: 0.02, curl: 0.35 };
const JOG: Gait = { period: 22 / 24, stride: 32, swingKnee: 85, stanceKnee: 18, armSwing: 26, elbow: 78, lean: 11, bob: 0.035, curl: 0.7 };

export const WALK_LOOP: ClipDefinition = { name: 'Walk_Loop', frames: 32, loop: true, pose: gaitPose(WALK) };
export const JOG_LOOP: ClipDefinition = { name: 'Jog_Fwd_Loop', frames: 22, loop: true, pose: gaitPose(JOG) };
