import { MathUtils } from 'three';

const DEGREE = Math.PI / 180;

/** Numbers of the hanging character. */
export const LiftConfig = Object.freeze({
  /** The grip point in the grip bone's frame. */
  neckLocal: Object.freeze([0, 0.12, -0.12] as const),
  /** Head droop at full hanging weight. */
  headDroopDegrees: 32,
  bodyMaxDegrees: 12,
  legMaxDegrees: 26,
  /** Spring constant of the legs, 1/s². */
  legStiffness: 22,
  /** Spring constant of the body, 1/s². */
  stiffness: 32,
  /** Longest integration sub-step, seconds. */
  maxStep: 1 / 120,
});

const MAX_POINTER_SPEED = 12;
const BODY_MAX = LiftConfig.bodyMaxDegrees * DEGREE;
const LEG_MAX = LiftConfig.legMaxDegrees * DEGREE;

export interface PointerSample {
  x: number;
  y: number;
  at: number;
}

export interface LiftSnapshot {
  weight: number;
  roll: number;
  pitch: number;
  legRoll: number;
  legPitch: number;
  velocity: [number, number];
  headDroopDegrees: number;
}

const clamp = MathUtils.clamp;

/**
 * A lifted character hangs like a pendulum: a hanging weight fading in and out, a body spring rolling and
 * pitching against the pointer's motion, and a softer leg spring that swings further.
 */
export class LiftPhysics {
  point: PointerSample | null = null;
  velocity = { x: 0, y: 0 };
  weight = 0;
  roll = 0;
  pitch = 0;
  rollVelocity = 0;
  pitchVelocity = 0;
  legRoll = 0;
  legPitch = 0;
  legRollVelocity = 0;
  legPitchVelocity = 0;

  /** A pointer sample in pixels (y downwards) at `at` ms; `scale` turns pixels into scene units. */
  setPointer(x: number, y: number, at: number, scale: number): void {
    if (![x, y, at, scale].every(Number.isFinite)) return;
    const previous = this.point;
    this.point = { x, y, at };
    if (!previous) return;
    const t = (at - previous.at) / 1000;
    if (t <= 0 || t > 0.2) {
      this.velocity = { x: 0, y: 0 };
      return;
    }
    let vx = ((x - previous.x) * scale) / t;
    let vy = ((y - previous.y) * scale) / t;
    const length = Math.hypot(vx, vy);
    if (length > MAX_POINTER_SPEED) {
      vx *= MAX_POINTER_SPEED / length;
      vy *= MAX_POINTER_SPEED / length;
    }
    const blend = 1 - Math.exp(-16 * t);
    this.velocity.x += (vx - this.velocity.x) * blend;
    this.velocity.y += (vy - this.velocity.y) * blend;
  }

  /** A new lift: the pointer history goes, the swing stays (a quick re-grab continues it). */
  begin(): void {
    this.point = null;
    this.velocity = { x: 0, y: 0 };
  }

  update(dt: number, hanging: boolean): void {
    this.weight = MathUtils.damp(this.weight, hanging ? 1 : 0, 7, dt);
    const { x: vx, y: vy } = this.velocity;
    const rollTarget = hanging ? clamp(-0.035 * vx, -BODY_MAX, BODY_MAX) : 0;
    const pitchTarget = hanging ? clamp(0.022 * vy, -0.1, 0.1) : 0;
    const legRollTarget = hanging ? clamp(-0.085 * vx, -LEG_MAX, LEG_MAX) : 0;
    const legPitchTarget = hanging ? clamp(0.055 * vy, -0.36, 0.36) : 0;

    const steps = Math.max(1, Math.ceil(dt / LiftConfig.maxStep));
    const h = dt / steps;
    const bodyDamping = Math.exp(-8 * h);
    for (let i = 0; i < steps; i++) {
      this.rollVelocity += (rollTarget - this.roll) * LiftConfig.stiffness * h;
      this.pitchVelocity += (pitchTarget - this.pitch) * LiftConfig.stiffness * h;
      this.rollVelocity *= bodyDamping;
      this.pitchVelocity *= bodyDamping;
      this.roll = clamp(this.roll + this.rollVelocity * h, -BODY_MAX, BODY_MAX);
      this.pitch = clamp(this.pitch + this.pitchVelocity * h, -0.13, 0.13);
    }
    const legDamping = Math.exp(-5.5 * h);
    for (let i = 0; i < steps; i++) {
      this.legRollVelocity += (legRollTarget - this.legRoll) * LiftConfig.legStiffness * h;
      this.legPitchVelocity += (legPitchTarget - this.legPitch) * LiftConfig.legStiffness * h;
      this.legRollVelocity *= legDamping;
      this.legPitchVelocity *= legDamping;
      this.legRoll = clamp(this.legRoll + this.legRollVelocity * h, -LEG_MAX, LEG_MAX);
      this.legPitch = clamp(this.legPitch + this.legPitchVelocity * h, -0.4, 0.4);
    }
    // Without new samples the swing target returns to rest.
    const decay = Math.exp(-5 * dt);
    this.velocity.x *= decay;
    this.velocity.y *= decay;
  }

  snapshot(): LiftSnapshot {
    return {
      weight: this.weight,
      roll: this.roll,
      pitch: this.pitch,
      legRoll: this.legRoll,
      legPitch: this.legPitch,
      velocity: [this.velocity.x, this.velocity.y],
      headDroopDegrees: this.weight * LiftConfig.headDroopDegrees,
    };
  }
}
