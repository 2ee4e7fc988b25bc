import { CameraTrackingConfig, type CameraTrackingSettings } from './cameraTrackingConfig';
import { clamp, type LookTarget } from './lookTarget';

/** The smoother's own clamp of a time step, seconds (the scene clamps its frames tighter). */
const MAX_STEP_SECONDS = 0.1;
const SNAP_DEGREES = 0.00001;
/** Closer than this to its target (degrees, each axis) the head counts as settled: the rest is invisible. */
export const SETTLED_DEGREES = 0.05;

export interface HeadLookSnapshot {
  yawDegrees: number;
  pitchDegrees: number;
  targetYawDegrees: number;
  targetPitchDegrees: number;
  maxDegrees: number;
}

type LookSettings = Pick<CameraTrackingSettings, 'maxDegrees' | 'response' | 'maxDegreesPerSecond'>;

/**
 * Moves the head's yaw and pitch (degrees) towards a target: an exponential approach (time constant 1 ÷ response)
 * limited to `maxDegreesPerSecond`, within ±`maxDegrees`, landing on exactly 0 when the target is the centre.
 */
export class HeadLookSmoother {
  yaw = 0;
  pitch = 0;
  targetYaw = 0;
  targetPitch = 0;

  constructor(private readonly config: LookSettings = CameraTrackingConfig) {}

  /**
   * The target turn; none brings the head back to the centre. `mirror` flips the yaw (a camera image shows the
   * user's left on its right).
   */
  setTarget(target: LookTarget | null | undefined, mirror = true): void {
    const { maxDegrees } = this.config;
    if (!target) {
      this.targetYaw = 0;
      this.targetPitch = 0;
      return;
    }
    this.targetYaw = unit(target.x) * maxDegrees * (mirror ? -1 : 1);
    this.targetPitch = unit(target.y) * maxDegrees;
  }

  update(seconds: number): void {
    const dt = clamp(Number.isFinite(seconds) ? seconds : 0, 0, MAX_STEP_SECONDS);
    const k = 1 - Math.exp(-this.config.response * dt);
    const step = this.config.maxDegreesPerSecond * dt;
    this.yaw = this.approach(this.yaw, this.targetYaw, k, step);
    this.pitch = this.approach(this.pitch, this.targetPitch, k, step);
  }

  /** True once both angles are within a twentieth of a degree of their targets. */
  get settled(): boolean {
    return Math.abs(this.yaw - this.targetYaw) < SETTLED_DEGREES && Math.abs(this.pitch - this.targetPitch) < SETTLED_DEGREES;
  }

  snapshot(): HeadLookSnapshot {
    return {
      yawDegrees: this.yaw,
      pitchDegrees: this.pitch,
      targetYawDegrees: this.targetYaw,
      targetPitchDegrees: this.targetPitch,
      maxDegrees: this.config.maxDegrees,
    };
  }

  private approach(value: number, target: number, k: number, step: number): number {
    const { maxDegrees } = this.config;
    const next = clamp(value + clamp((target - value) * k, -step, step), -maxDegrees, maxDegrees);
    return Math.abs(next) < SNAP_DEGREES && target === 0 ? 0 : next;
  }
}

/** A target coordinate in [−1, 1]; one that is not a number counts as the centre. */
function unit(value: number): number {
  return Number.isFinite(value) ? clamp(value, -1, 1) : 0;
}
