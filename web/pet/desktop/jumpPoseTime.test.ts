import { describe, expect, it } from 'vitest';
import { jumpPoseTime } from './jumpPoseTime';

describe('jumpPoseTime', () => {
  it.each([
    ['fall', 0, 0.575],
    ['fall', 0.125, 0.7125],
    ['fall', 0.25, 0.85],
    ['fall', 5, 0.85],
    ['fall', -1, 0.575],
    ['land', 0, 0],
    ['land', 0.6, 0.6],
    ['land', 2, 1.25],
    ['land', -1, 0],
  ])('%s after %s s holds clip time %s', (mode, seconds, expected) => {
    expect(jumpPoseTime(mode, seconds)).toBeCloseTo(expected, 12);
  });
});
