import { describe, expect, it } from 'vitest';
import { HopelessReturn, returnCanHelp } from './hopelessReturn';
import { fullHd } from './testing/displays';

describe('returnCanHelp', () => {
  it.each([
    [0.3, 0.75, true],
    [0.5, 0.5, false],
    [0.5, 0.5 + 1e-9, false],
    [0.5, 0.45, false],
  ])('from %f to %f: %s', (now, atGoal, helps) => {
    expect(returnCanHelp(now, atGoal)).toBe(helps);
  });
});

describe('HopelessReturn', () => {
  const displays = [fullHd()];
  const place = { displays, width: 1600, height: 1955.5555555555557, x: -160, y: -880 };

  it('holds only for the very place it remembered', () => {
    const memo = new HopelessReturn();
    expect(memo.holds(place)).toBe(false);
    memo.remember(place);
    expect(memo.holds({ ...place })).toBe(true);
    for (const changed of [{ displays: [fullHd()] }, { width: 800 }, { height: 900 }, { x: -159 }, { y: -881 }]) {
      expect(memo.holds({ ...place, ...changed })).toBe(false);
    }
  });
});
