import { describe, expect, it } from 'vitest';
import { MotionAccumulator } from './motionAccumulator';

describe('MotionAccumulator', () => {
  it.each([
    ['scale 2 halves desktop pixels', 2, { x: 5, y: -2.5 }],
    ['scale 0 counts as 1', 0, { x: 10, y: -5 }],
    ['a tiny scale counts as 0.1', 0.01, { x: 100, y: -50 }],
  ])('%s', (_name, scale, expected) => {
    const motion = new MotionAccumulator();
    expect(motion.update(100, 100, scale)).toEqual({ x: 0, y: 0 });
    expect(motion.update(110, 95, scale)).toEqual(expected);
  });

  it('restarts its sums at reset', () => {
    const motion = new MotionAccumulator();
    motion.update(0, 0, 1);
    motion.update(10, 10, 1);
    motion.reset(50, 50);
    expect(motion.update(53, 49, 1)).toEqual({ x: 3, y: -1 });
  });
});
