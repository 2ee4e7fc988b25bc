import { MotionConstants } from './motionConstants';

const clamp01 = (value: number): number => Math.min(1, Math.max(0, value));

/**
 * Clip time of the held jump pose for "land" (the landing clip) or any other mode (the fall, on the jump clip),
 * given the seconds spent in that mode.
 */
export function jumpPoseTime(mode: string, seconds: number): number {
  const { landingSeconds, descentSeconds, descentStart, airPose } = MotionConstants;
  if (mode === 'land') return clamp01(seconds / landingSeconds) * landingSeconds;
  return descentStart + clamp01(seconds / descentSeconds) * (airPose - descentStart);
}
