/**
 * The character's shape as drawn, at the drawing buffer's full resolution: every pixel whose alpha reaches
 * half, as rectangles of device pixels from the window's top left. Without a compositing manager the host
 * cuts the pet window to it (a transparent window is black there), so the character shows with hard edges
 * and nothing of the empty window around it.
 */
import type { PixelRect } from '../utils/pixelRect';

/** Pixels at least this opaque are drawn (alpha 0…255). */
export const SHAPE_ALPHA_THRESHOLD = 128;

/**
 * `pixels`: RGBA bytes of `area` as `readPixels` gives them (rows from the bottom up) of a buffer `bufferHeight`
 * high; the result flat x, y, width, height, … from the buffer's top left, each run of drawn pixels on a row
 * one rectangle, runs that repeat on the rows below merged into one.
 */
export function shapeFromPixels(pixels: Uint8Array, area: PixelRect, bufferHeight: number, threshold = SHAPE_ALPHA_THRESHOLD): number[] {
  const rects: number[] = [];
  /** The rectangles of the row above, still growing downwards: [start, end, index into rects]. */
  let open: number[][] = [];
  for (let row = area.height - 1; row >= 0; row -= 1) {
    const top = bufferHeight - 1 - (area.y + row);
    const runs: number[][] = [];
    const base = row * area.width * 4;
    let start = -1;
    for (let column = 0; column <= area.width; column += 1) {
      const drawn = column < area.width && pixels[base + column * 4 + 3] >= threshold;
      if (drawn && start < 0) start = column;
      else if (!drawn && start >= 0) {
        runs.push([start, column]);
        start = -1;
      }
    }
    const same = runs.length === open.length && runs.every(([s, e], i) => open[i][0] === s && open[i][1] === e);
    if (same) {
      for (const [, , index] of open) rects[index + 3] += 1;
      continue;
    }
    open = runs.map(([s, e]) => {
      rects.push(area.x + s, top, e - s, 1);
      return [s, e, rects.length - 4];
    });
  }
  return rects;
}
