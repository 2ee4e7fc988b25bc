/** Small synthetic camera samples (96 × 72 RGBA) for the motion detector's tests. */
export const WIDTH = 96;
export const HEIGHT = 72;
export const TILE = 8;

/** A grey picture of one level. */
export function greyFrame(level = 40): Uint8ClampedArray {
  const pixels = new Uint8ClampedArray(WIDTH * HEIGHT * 4);
  for (let i = 0; i < pixels.length; i += 4) {
    pixels[i] = pixels[i + 1] = pixels[i + 2] = level;
    pixels[i + 3] = 255;
  }
  return pixels;
}

/** A copy with the pixels at (x, y) set to a grey level. */
export function withPixels(frame: Uint8ClampedArray, points: readonly [number, number][], level: number): Uint8ClampedArray {
  const next = frame.slice();
  for (const [x, y] of points) {
    const i = (y * WIDTH + x) * 4;
    next[i] = next[i + 1] = next[i + 2] = level;
  }
  return next;
}

/** The first `count` pixels of tile (column, row), in row order inside the tile. */
export function tilePixels(column: number, row: number, count: number): [number, number][] {
  const points: [number, number][] = [];
  for (let i = 0; i < count; i++) points.push([column * TILE + (i % TILE), row * TILE + Math.floor(i / TILE)]);
  return points;
}

/** Every pixel of the rectangle. */
export function rectPixels(x: number, y: number, width: number, height: number): [number, number][] {
  const points: [number, number][] = [];
  for (let row = y; row < y + height; row++) for (let column = x; column < x + width; column++) points.push([column, row]);
  return points;
}
