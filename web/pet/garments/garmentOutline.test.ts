import { describe, expect, it } from 'vitest';
import { pathDataFromPoints } from './garmentOutline';

const p = (x: number, y: number, inX = 0, inY = 0, outX = 0, outY = 0) => ({ x, y, in: { x: inX, y: inY }, out: { x: outX, y: outY } });

describe('path data from anchors', () => {
  const cases: [string, ReturnType<typeof p>[], boolean, string][] = [
    ['an open line of two anchors', [p(10, 20), p(30, 40)], false, 'M10 20 C10 20 30 40 30 40'],
    ['handles are offsets from their anchors', [p(0, 0, 0, 0, 5, -5), p(100, 0, -5, -5)], false, 'M0 0 C5 -5 95 -5 100 0'],
    ['a closed outline returns to the first anchor and closes', [p(0, 0), p(10, 0), p(10, 10, 0, 0, 0, 2.5)], true, 'M0 0 C0 0 10 0 10 0 C10 0 10 10 10 10 C10 12.5 0 0 0 0 Z'],
    ['numbers in their shortest form', [p(0.1 + 0.2, 1 / 3), p(-0, 1e-7)], false, 'M0.30000000000000004 0.3333333333333333 C0.30000000000000004 0.3333333333333333 0 1e-7 0 1e-7'],
    ['one anchor is only a move', [p(5, 5)], true, 'M5 5 C5 5 5 5 5 5 Z'],
  ];
  it.each(cases)('%s', (_label, points, closed, expected) => {
    expect(pathDataFromPoints(points, closed)).toBe(expected);
  });

  it('takes missing handles as straight segments', () => {
    expect(pathDataFromPoints([{ x: 1, y: 2 }, { x: 3, y: 4 }], false)).toBe('M1 2 C1 2 3 4 3 4');
  });
});
