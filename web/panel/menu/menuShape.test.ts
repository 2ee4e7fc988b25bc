import { describe, expect, it } from 'vitest';

import { boxRects, shapeRects } from './menuShape';

/** Which device pixels the rectangles cover, as rows of '#' and '.'. */
function picture(rects: number[], width: number, height: number): string[] {
  const rows = Array.from({ length: height }, () => Array(width).fill('.'));
  for (let i = 0; i < rects.length; i += 4)
    for (let y = rects[i + 1]; y < rects[i + 1] + rects[i + 3]; y += 1)
      for (let x = rects[i]; x < rects[i] + rects[i + 2]; x += 1) rows[y][x] = rows[y][x] === '#' ? '2' : '#';
  return rows.map((row) => row.join(''));
}

describe('the panel shape', () => {
  it('steps a rounded corner in row by row, each pixel covered once', () => {
    // A pixel belongs to the corner when its centre lies inside the circle.
    expect(picture(boxRects({ left: 1, top: 1, width: 10, height: 8, radius: 4 }, 1), 12, 10)).toEqual([
      '............',
      '...######...',
      '..########..',
      '.##########.',
      '.##########.',
      '.##########.',
      '.##########.',
      '..########..',
      '...######...',
      '............',
    ]);
  });

  it('scales with the pixel ratio and rounds outwards to whole pixels', () => {
    const rects = boxRects({ left: 0.25, top: 0, width: 2, height: 2, radius: 0 }, 2);
    expect(rects).toEqual([0, 0, 5, 4]);
    const corner = picture(boxRects({ left: 0, top: 0, width: 8, height: 4, radius: 2 }, 2), 16, 8);
    expect(corner[0]).toBe('..############..');
    expect(corner[3]).toBe('################');
  });

  it('keeps a radius larger than the box to half its size, and gives nothing for an empty box', () => {
    expect(picture(boxRects({ left: 0, top: 0, width: 4, height: 4, radius: 20 }, 1), 4, 4)).toEqual(['.##.', '####', '####', '.##.']);
    expect(boxRects({ left: 5, top: 5, width: 0, height: 10, radius: 8 }, 1)).toEqual([]);
  });

  it('clips the boxes to the window, dropping what lies wholly outside', () => {
    const rects = shapeRects(
      [
        { left: -2, top: -2, width: 6, height: 6, radius: 0 },
        { left: 20, top: 0, width: 5, height: 5, radius: 0 },
      ],
      1,
      10,
      10,
    );
    expect(rects).toEqual([0, 0, 4, 4]);
  });
});
