import { describe, expect, it } from 'vitest';
import { renderBlinkFrames, FRAME_HEIGHT, FRAME_WIDTH } from './blinkFrames';
import { BLINK_FRAMES, closureAt } from './closure';
import { EyeArt, lidPath, pathNumbers } from './eyeArt';
import { FaceCanvas, FACE_HEIGHT, FACE_WIDTH } from './faceCanvas';
import { nodeArtSurface } from './testing/nodeArtSurface';

const surface = nodeArtSurface();
const frames = renderBlinkFrames(surface);

function pixels(canvas: HTMLCanvasElement): Uint8ClampedArray {
  return canvas.getContext('2d')!.getImageData(0, 0, canvas.width, canvas.height).data;
}

/** Pixels in the iris's amber (fill or outline): clearly red-orange, not the brown lid or the black lines. */
function irisPixels(data: Uint8ClampedArray): { count: number; alphas: number[]; rows: Set<number> } {
  const alphas: number[] = [];
  const rows = new Set<number>();
  for (let i = 0; i < data.length; i += 4) {
    const [r, g, b, a] = [data[i]!, data[i + 1]!, data[i + 2]!, data[i + 3]!];
    if (a > 0 && r > 180 && g > 100 && b < 90 && r - b > 120) {
      alphas.push(a);
      rows.add(Math.floor(i / 4 / FRAME_WIDTH));
    }
  }
  return { count: alphas.length, alphas, rows };
}

describe('closure curve', () => {
  it('closes over frames 1–3, holds 4–5 and opens over 6–11', () => {
    const expected = [0, 0.205584, 0.623843, 0.957031, 1, 1, 0.995887, 0.897992, 0.706814, 0.471888, 0.242753, 0.068944, 0];
    expect(Array.from({ length: BLINK_FRAMES }, (_, k) => closureAt(k))).toEqual(expected.map((c) => expect.closeTo(c, 6)));
  });
});

describe('lid morph', () => {
  it('keeps the open lid\'s commands and moves its 50 numbers from open (c 0) to closed (c 1)', () => {
    expect(pathNumbers(EyeArt.open.path)).toHaveLength(50);
    expect(pathNumbers(lidPath(0))).toEqual(pathNumbers(EyeArt.open.path));
    expect(pathNumbers(lidPath(1)).map((n) => Number(n.toFixed(6)))).toEqual(pathNumbers(EyeArt.closed.path));
    const half = pathNumbers(lidPath(0.5));
    const [open, closed] = [pathNumbers(EyeArt.open.path), pathNumbers(EyeArt.closed.path)];
    half.forEach((n, j) => expect(n).toBeCloseTo((open[j]! + closed[j]!) / 2, 9));
    expect(lidPath(0.5).replace(/[-\d.]+/g, '#')).toBe(EyeArt.open.path.replace(/[-\d.]+/g, '#'));
  });
});

describe('blink frames', () => {
  it('are 13 rasters of 669 × 621, frames of equal closure sharing one', () => {
    expect(frames).toHaveLength(13);
    for (const frame of frames) expect([frame.width, frame.height]).toEqual([669, 621]);
    expect([frames[12] === frames[0], frames[5] === frames[4], new Set(frames).size]).toEqual([true, true, 11]);
  });

  it('frame 0 and frame 12 are the same open eye', () => {
    expect(Buffer.from(pixels(frames[12]!)).equals(Buffer.from(pixels(frames[0]!)))).toBe(true);
    expect(Buffer.from(pixels(frames[1]!)).equals(Buffer.from(pixels(frames[0]!)))).toBe(false);
  });

  it.each([4, 5])('frame %i (shut) shows no iris', (k) => {
    expect(irisPixels(pixels(frames[k]!)).count).toBe(0);
  });

  it('frame 0 shows the whole iris opaque; frame 3 only a thin, faint line of it', () => {
    const open = irisPixels(pixels(frames[0]!));
    expect(open.count).toBeGreaterThan(20_000);
    expect(Math.max(...open.alphas)).toBe(255);
    const almostShut = irisPixels(pixels(frames[3]!));
    expect(almostShut.count).toBeGreaterThan(0);
    // 16 % opacity (the fill alone; where outline and highlight lie over it they add up), squashed to 4.3 %
    // of 112 art units with its outline: a few rows only.
    const counts = new Map<number, number>();
    for (const alpha of almostShut.alphas) counts.set(alpha, (counts.get(alpha) ?? 0) + 1);
    const commonest = [...counts].sort((a, b) => b[1] - a[1])[0]![0];
    expect(commonest).toBeCloseTo(255 * (1 - 0.957031 ** 4), -0.5);
    expect(almostShut.rows.size).toBeLessThan(0.1 * open.rows.size);
  });
});

describe('face canvas', () => {
  const face = new FaceCanvas(surface, frames);

  /** Alpha-weighted mean pixel x of the drawn pixels in a column range. */
  function centreX(data: Uint8ClampedArray, from: number, to: number, rows: [number, number] = [0, FACE_HEIGHT]): number {
    let sum = 0;
    let weight = 0;
    for (let y = rows[0]; y < rows[1]; y++) {
      for (let x = from; x < to; x++) {
        const a = data[(y * FACE_WIDTH + x) * 4 + 3]!;
        sum += a * (x + 0.5);
        weight += a;
      }
    }
    return sum / weight;
  }

  it('is 1338 × 621 with both eyes symmetric about the mouth\'s centre line (pixel x 667.8435)', () => {
    face.compose(0, 0);
    expect([face.canvas.width, face.canvas.height]).toEqual([1338, 621]);
    const data = pixels(face.canvas);
    const eyeRows: [number, number] = [0, 175 * 3];
    const left = centreX(data, 0, 669, eyeRows);
    const right = centreX(data, 669, FACE_WIDTH, eyeRows);
    expect(left + right).toBeCloseTo(1335.687, 0);
    expect(centreX(data, 600, 740, [193 * 3, FACE_HEIGHT])).toBeCloseTo(667.8435, 0);
  });

  it('shows each eye at its own frame', () => {
    face.compose(5, 0);
    const data = pixels(face.canvas);
    const half = (from: number, to: number) => {
      let count = 0;
      for (let y = 0; y < FACE_HEIGHT; y++) count += irisPixels(data.subarray((y * FACE_WIDTH + from) * 4, (y * FACE_WIDTH + to) * 4)).count;
      return count;
    };
    expect(half(0, 669)).toBe(0);
    expect(half(669, FACE_WIDTH)).toBeGreaterThan(20_000);
  });

  const uv = (x: number, y: number) => ({ x: x / 446, y: 1 - y / 207 });

  it.each<[string, [number, number] | null, [number, number], 'left' | 'right' | null]>([
    ['over the left iris', [100, 100], [0, 0], 'left'],
    ['over the right iris', [345, 120], [0, 0], 'right'],
    ['between the eyes', [223, 100], [0, 0], null],
    ['on the right brow, above the eye region', [300, 20], [0, 0], null],
    ['on the mouth, below the eye regions', [222.6, 200], [0, 0], null],
    ['a transparent gap inside the left region', [20, 150], [0, 0], null],
    ['on the left lid band of a shut eye', [100, 95], [5, 5], 'left'],
    ['where the right iris was, the eye shut', [345, 150], [0, 5], null],
  ])('side %s', (_name, art, [left, right], expected) => {
    face.compose(left, right);
    expect(face.sideAt(art ? uv(...art) : null)).toBe(expected);
  });

  it('answers none without a coordinate and clamps coordinates at the canvas edge', () => {
    face.compose(0, 0);
    expect(face.sideAt(null)).toBeNull();
    expect(face.sideAt(undefined)).toBeNull();
    expect(face.sideAt({ x: Number.NaN, y: 0.5 })).toBeNull();
    // u = 1 reads the last column (transparent there) instead of one past the canvas.
    expect(face.sideAt({ x: 1, y: 1 - 100 / 207 })).toBeNull();
  });

  it('counts a pixel as drawn only above alpha 24', () => {
    const canvas = surface.createCanvas(FRAME_WIDTH, FRAME_HEIGHT);
    const context = canvas.getContext('2d')!;
    const faint = new FaceCanvas(surface, Array.from({ length: 13 }, () => canvas));
    for (const [alpha, expected] of [[24, null], [26, 'right']] as const) {
      context.clearRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
      context.fillStyle = `rgba(0, 0, 0, ${alpha / 255})`;
      context.fillRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
      faint.compose(0, 0);
      expect(faint.sideAt(uv(345, 100))).toBe(expected);
    }
  });
});
