import { describe, expect, it } from 'vitest';
import { isLocomotionMode, LocomotionModes } from './locomotionModes';
import { MotionConstants } from './motionConstants';
import { VisibilityConstants } from './visibilityConstants';

describe('isLocomotionMode', () => {
  it.each([
    ['walk', true],
    ['idle', false],
    ['fall', false],
    ['land', false],
    ['drag', false],
    ['breath', false],
    ['toString', false],
    [undefined, false],
  ])('%s → %s', (mode, expected) => {
    expect(isLocomotionMode(mode)).toBe(expected);
  });
});

describe('constant tables', () => {
  it.each([MotionConstants, VisibilityConstants, LocomotionModes, LocomotionModes.walk])('are frozen', (table) => {
    expect(Object.isFrozen(table)).toBe(true);
  });
});
