/** Helpers for cyclic motion: a phase in radians and soft bumps on it. */

export const TAU = Math.PI * 2;

/** Phase 0…2π of `time` in a cycle of `period` seconds. */
export function phase(time: number, period: number): number {
  return ((time / period) % 1) * TAU;
}

/** Periodic bump centred at `centre` (radians) with width `width`, peak 1: exp((cos − 1) / w²). */
export function bump(angle: number, centre: number, width: number): number {
  return Math.exp((Math.cos(angle - centre) - 1) / (width * width));
}
