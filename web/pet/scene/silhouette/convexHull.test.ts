import { describe, expect, it } from 'vitest';
import { convexHull, type GridPoint } from './convexHull';

const p = (x: number, y: number): GridPoint => ({ x, y });

describe('convexHull', () => {
  it.each<[string, GridPoint[], GridPoint[]]>([
    ['nothing', [], []],
    ['one point', [p(3, 4)], []],
    ['one point repeated', [p(3, 4), p(3, 4), p(3, 4)], []],
    ['collinear points: the two ends', [p(2, 2), p(0, 0), p(1, 1), p(3, 3)], [p(0, 0), p(3, 3)]],
    ['vertical line', [p(1, 5), p(1, 1), p(1, 3)], [p(1, 1), p(1, 5)]],
    [
      'a square with its centre, edge midpoints and duplicates: corners only',
      [p(0, 0), p(2, 0), p(2, 2), p(0, 2), p(1, 1), p(1, 0), p(2, 1), p(0, 2), p(2, 2)],
      [p(0, 0), p(2, 0), p(2, 2), p(0, 2)],
    ],
    ['a triangle given in any order', [p(4, 0), p(0, 0), p(2, 3)], [p(0, 0), p(4, 0), p(2, 3)]],
  ])('%s', (_, points, hull) => {
    expect(convexHull(points)).toEqual(hull);
  });

  it('keeps the input untouched', () => {
    const points = [p(2, 0), p(0, 0), p(1, 2)];
    convexHull(points);
    expect(points).toEqual([p(2, 0), p(0, 0), p(1, 2)]);
  });
});
