/**
 * Short ramps out of pose layers, so that nothing jumps when a layer ends: a wave given up for another action,
 * the hanging limbs and the lift height of a carried character let go, the grounding shift and the lowered
 * walking hips of a character picked up. A layer comes in as its own rule says (the hanging limbs of a
 * character picked up come in over 0.2 s as well); when it ends, its weight goes down to 0 in 0.2 s.
 */
export const LAYER_RAMP_SECONDS = 0.2;

/** The next weight of a layer whose own rule now asks for `target`: up at once, down by at most dt ÷ 0.2. */
export function rampOut(weight: number, target: number, dt: number): number {
  if (target >= weight) return target;
  return Math.max(target, weight - dt / LAYER_RAMP_SECONDS);
}

/** The next weight of a layer that comes in and goes out over 0.2 s both ways. */
export function rampBoth(weight: number, target: number, dt: number): number {
  const step = dt / LAYER_RAMP_SECONDS;
  return target > weight ? Math.min(target, weight + step) : Math.max(target, weight - step);
}

/**
 * An amount taken away at once (the lift height that a landing or a fall sets to 0) still shown, going down to 0
 * in 0.2 s, linearly.
 */
export class RampedDrop {
  remaining = 0;
  private rate = 0;

  /** `amount` more was taken away at once. */
  add(amount: number): void {
    if (amount <= 0) return;
    this.remaining += amount;
    this.rate = this.remaining / LAYER_RAMP_SECONDS;
  }

  /** The part still shown after `dt` more seconds. */
  advance(dt: number): number {
    this.remaining = Math.max(0, this.remaining - this.rate * dt);
    return this.remaining;
  }
}
