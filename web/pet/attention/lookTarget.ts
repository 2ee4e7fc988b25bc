/** Where the head should look: x to the right, y downwards, each in [−1, 1]. */
export interface LookTarget {
  x: number;
  y: number;
}

export function clamp(value: number, low: number, high: number): number {
  return Math.min(high, Math.max(low, value));
}
