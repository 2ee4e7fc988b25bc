import { describe, expect, it } from 'vitest';

import { shapeFromPixels } from './drawnShape';

/** RGBA bytes from rows drawn top-down ('#' opaque, '+' half, '-' faint, '.' empty), returned bottom-up as GL reads them. */
function pixels(rowsTopDown: string[]): Uint8Array {
  const alpha: Record<string, number> = { '#': 255, '+': 128, '-': 127, '.': 0 };
  const width = rowsTopDown[0].length;
  const bytes = new Uint8Array(width * rowsTopDown.length * 4);
  [...rowsTopDown].reverse().forEach((row, r) => {
    for (let c = 0; c < width; c += 1) bytes[(r * width + c) * 4 + 3] = alpha[row[c]];
  });
  return bytes;
}

/** The rectangles painted back into rows top-down, for a buffer `width` × `height`. */
function painted(rects: number[], width: number, height: number): string[] {
  const rows = Array.from({ length: height }, () => Array(width).fill('.'));
  for (let i = 0; i < rects.length; i += 4)
    for (let y = rects[i + 1]; y < rects[i + 1] + rects[i + 3]; y += 1)
      for (let x = rects[i]; x < rects[i] + rects[i + 2]; x += 1) rows[y][x] = rows[y][x] === '.' ? '#' : '2';
  return rows.map((row) => row.join(''));
}

describe('shapeFromPixels', () => {
  it('covers every pixel at least half opaque once, and nothing else', () => {
    const picture = ['..##..', '.####.', '##..##', '#+--+#', '......'];
    const rects = shapeFromPixels(pixels(picture), { x: 0, y: 0, width: 6, height: 5 }, 5);
    expect(painted(rects, 6, 5)).toEqual(['..##..', '.####.', '##..##', '##..##', '......']);
  });

  it('merges runs that repeat on the rows below into one rectangle', () => {
    const picture = ['.##.', '.##.', '.##.', '####', '#..#', '#..#'];
    const rects = shapeFromPixels(pixels(picture), { x: 0, y: 0, width: 4, height: 6 }, 6);
    expect(rects).toEqual([1, 0, 2, 3, 0, 3, 4, 1, 0, 4, 1, 2, 3, 4, 1, 2]);
  });

  it('places a part read from inside the buffer where it lies, counting rows from the top', () => {
    // A 2 × 2 area at x 3, 1 pixel up from the bottom of a buffer 6 pixels high.
    const rects = shapeFromPixels(pixels(['#.', '##']), { x: 3, y: 1, width: 2, height: 2 }, 6);
    expect(painted(rects, 6, 6)).toEqual(['......', '......', '......', '...#..', '...##.', '......']);
  });

  it('gives no rectangle for an empty picture', () => {
    expect(shapeFromPixels(pixels(['...', '...']), { x: 0, y: 0, width: 3, height: 2 }, 2)).toEqual([]);
  });
});
