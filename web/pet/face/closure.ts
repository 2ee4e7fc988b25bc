/** One blink runs through this many frames, from open (0) over shut (4, 5) to open again (12). */
export const BLINK_FRAMES = 13;
export const LAST_FRAME = BLINK_FRAMES - 1;

const smoothstep = (n: number): number => n * n * (3 - 2 * n);

/**
 * How far the lid is closed in blink frame k (0 open … 1 shut): a quick close, a short hold and a slower
 * opening, laid over the 13 frames.
 */
export function closureAt(frame: number): number {
  const x = (frame / LAST_FRAME) * 0.385;
  if (x < 0.11) return smoothstep(x / 0.11);
  if (x < 0.185) return 1;
  return 1 - smoothstep(Math.min(1, (x - 0.185) / 0.2));
}
