import { describe, expect, it } from 'vitest';

import { aimsAt } from './menuAim';

// The sizes submenu as it opens beside the list: x 160…292, y 0…168 (level with the list's top).
const sizes = { left: 160, top: 0, right: 292, bottom: 168 };
// The same submenu opened to the left of a list that sits on the window's right.
const leftSizes = { left: 2, top: 0, right: 134, bottom: 168 };

describe('aimsAt', () => {
  it('tells a move towards the open submenu from one that leaves it', () => {
    const cases: [string, { x: number; y: number }, { x: number; y: number }, boolean][] = [
      ['from "大小" up and right towards "1x", crossing "动作"', { x: 80, y: 70 }, { x: 100, y: 62 }, true],
      ['a later step of that path', { x: 140, y: 46 }, { x: 150, y: 42 }, true],
      ['straight right into the submenu', { x: 80, y: 70 }, { x: 120, y: 70 }, true],
      ['straight up: to another row', { x: 80, y: 70 }, { x: 80, y: 40 }, false],
      ['up and left: away from it', { x: 80, y: 70 }, { x: 60, y: 50 }, false],
      ['steeply up past the submenu top', { x: 150, y: 60 }, { x: 152, y: 20 }, false],
      ['steeply down past its bottom', { x: 150, y: 160 }, { x: 152, y: 190 }, false],
      ['not moving', { x: 80, y: 70 }, { x: 80, y: 70 }, false],
    ];
    for (const [name, from, to, aiming] of cases) expect(aimsAt(from, to, sizes), name).toBe(aiming);
  });

  it('turns round for a submenu opening to the left', () => {
    expect(aimsAt({ x: 214, y: 70 }, { x: 194, y: 62 }, leftSizes, true)).toBe(true);
    expect(aimsAt({ x: 214, y: 70 }, { x: 234, y: 62 }, leftSizes, true)).toBe(false);
    expect(aimsAt({ x: 80, y: 70 }, { x: 100, y: 62 }, leftSizes, true)).toBe(false);
  });
});
