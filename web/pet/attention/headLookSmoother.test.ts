import { describe, expect, it } from 'vitest';
import { HeadLookSmoother } from './headLookSmoother';
import { lookRange, lookTargetFrom } from './lookPointer';

const FRAME = 1 / 60;

/** Runs the smoother for `seconds` in 60 Hz steps; returns the largest yaw change of one step. */
function run(smoother: HeadLookSmoother, seconds: number): number {
  let largest = 0;
  for (let t = 0; t < seconds; t += FRAME) {
    const before = smoother.yaw;
    smoother.update(FRAME);
    largest = Math.max(largest, Math.abs(smoother.yaw - before));
  }
  return largest;
}

describe('head look smoother', () => {
  it.each([
    // pointer right of the face (px), display width: on a 1,440 px display the range is 504 px
    ['700 px on a 1,440 px display: clamped to a full turn', 700, 1440, 1, 20],
    ['252 px on a 1,440 px display: half a turn', 252, 1440, 0.5, 10],
    ['252 px to the left: half a turn the other way', -252, 1440, -0.5, -10],
    ['60 px on a 342 px display: the range is 120 px, not 119.7', 60, 342, 0.5, 10],
    ['60 px on a 200 px display: still 120 px', 60, 200, 0.5, 10],
  ])('%s', (_name, offset, displayWidth, expectedX, expectedYaw) => {
    const target = lookTargetFrom({ x: 500 + offset, y: 300 }, { x: 500, y: 300 }, lookRange(displayWidth, 900))!;
    expect(target.x).toBeCloseTo(expectedX, 12);
    expect(target.y).toBe(0);
    const smoother = new HeadLookSmoother();
    smoother.setTarget(target, false);
    run(smoother, 3);
    expect(smoother.yaw).toBeCloseTo(expectedYaw, 2);
    expect(smoother.settled).toBe(true);
  });

  it('turns no faster than 32°/s: a full swing takes at least 0.625 s', () => {
    const smoother = new HeadLookSmoother();
    smoother.setTarget({ x: 1, y: 0 }, false);
    const largest = run(smoother, 0.6);
    expect(largest).toBeLessThanOrEqual(32 * FRAME + 1e-9);
    expect(smoother.yaw).toBeLessThan(20);
    expect(smoother.settled).toBe(false);
  });

  it('returns to exactly 0 at no more than 32°/s once the target is gone (mouse → off)', () => {
    const smoother = new HeadLookSmoother();
    smoother.setTarget({ x: 1, y: -1 }, false);
    run(smoother, 3);
    expect(smoother.yaw).toBeCloseTo(20, 3);
    expect(smoother.pitch).toBeCloseTo(-20, 3);
    smoother.setTarget(null);
    const largest = run(smoother, 8);
    expect(largest).toBeLessThanOrEqual(32 * FRAME + 1e-9);
    expect(Object.is(smoother.yaw, 0)).toBe(true);
    expect(Object.is(smoother.pitch, 0)).toBe(true);
    expect(smoother.settled).toBe(true);
  });

  it.each<[string, number, number]>([
    ['a 0.2 s step (a stalled page) moves as far as 0.1 s', 0.2, 0.1],
    ['a negative step does not move', -0.5, 0],
    ['a step that is not a number does not move', Number.NaN, 0],
    ['an infinite step does not move', Number.POSITIVE_INFINITY, 0],
  ])('%s', (_name, step, equivalent) => {
    const a = new HeadLookSmoother();
    const b = new HeadLookSmoother();
    a.setTarget({ x: 0.5, y: 0.5 }, false);
    b.setTarget({ x: 0.5, y: 0.5 }, false);
    a.update(step);
    b.update(equivalent);
    expect(a.snapshot()).toEqual(b.snapshot());
  });

  it.each<[string, { x: number; y: number }, boolean | undefined, number, number]>([
    ['mirrored by default: right in the camera image turns left', { x: 0.5, y: 0.25 }, undefined, -10, 5],
    ['not mirrored', { x: 0.5, y: 0.25 }, false, 10, 5],
    ['clamped to ±1', { x: 3, y: -7 }, false, 20, -20],
    ['a coordinate that is not a number counts as the centre', { x: Number.NaN, y: 0.5 }, false, 0, 10],
  ])('target: %s', (_name, target, mirror, yaw, pitch) => {
    const smoother = new HeadLookSmoother();
    if (mirror === undefined) smoother.setTarget(target);
    else smoother.setTarget(target, mirror);
    expect(smoother.snapshot()).toEqual({ yawDegrees: 0, pitchDegrees: 0, targetYawDegrees: yaw, targetPitchDegrees: pitch, maxDegrees: 20 });
  });
});
