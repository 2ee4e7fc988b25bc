import { describe, expect, it } from 'vitest';
import { FrameClock, frameSteps, MAX_FRAME_SECONDS, MAX_STEP_SECONDS } from './frameClock';
import { poseRig } from '../testing/poseRig';

describe('frame clock', () => {
  it.each([
    { start: 1000, now: 1016, rawDelta: 0.016, delta: 0.016 },
    { start: 1000, now: 6000, rawDelta: 5, delta: 0.05 },
    { start: 1000, now: 990, rawDelta: 0, delta: 0 },
  ])('from $start ms to $now ms: raw $rawDelta s, clamped $delta s', ({ start, now, rawDelta, delta }) => {
    const times = new FrameClock(start).tick(now);
    expect(times.rawDelta).toBeCloseTo(rawDelta, 12);
    expect(times.delta).toBeCloseTo(delta, 12);
  });

  it('lets a walk resume after a 5 s stall by one clamped step, while the action limit counts the stall', () => {
    const rig = poseRig();
    const clock = new FrameClock(0);
    rig.director.walkDirection = 1;
    rig.director.choose('walk');
    let now = 0;
    for (let i = 0; i < 10; i++) {
      now += 16;
      const { delta, rawDelta } = clock.tick(now);
      rig.composer.frame(delta, rawDelta);
    }
    const x = rig.body.x;
    const elapsed = rig.director.actionElapsed;
    now += 5000;
    const { delta, rawDelta } = clock.tick(now);
    rig.composer.frame(delta, rawDelta);
    expect(rig.body.x - x).toBeCloseTo(0.35 * 0.05, 9);
    expect(rig.director.actionElapsed - elapsed).toBeCloseTo(5, 9);
  });
});

describe('frame steps', () => {
  it.each([
    { rawDelta: 0.016, delta: 0.016, steps: 1 },
    { rawDelta: 0.1, delta: 0.1, steps: 1 },
    { rawDelta: 0.15, delta: 0.15, steps: 1 },
    { rawDelta: 0.4, delta: 0.4, steps: 3 },
    { rawDelta: 5, delta: 0.05, steps: 1 },
  ])('$rawDelta s raw, $delta s for animation: $steps step(s) adding up to both', (times) => {
    const steps = frameSteps(times);
    expect(steps).toHaveLength(times.steps);
    expect(steps.reduce((sum, s) => sum + s.delta, 0)).toBeCloseTo(times.delta, 12);
    expect(steps.reduce((sum, s) => sum + s.rawDelta, 0)).toBeCloseTo(times.rawDelta, 12);
    for (const step of steps) expect(step.delta).toBeLessThanOrEqual(MAX_STEP_SECONDS + 1e-12);
  });

  it('keeps the animation clock in real time when only every sixth frame is updated, as at rest', () => {
    const everyFrame = poseRig();
    const atRest = poseRig();
    const clockEvery = new FrameClock(0);
    const clockRest = new FrameClock(0);
    for (let frame = 1; frame <= 120; frame++) {
      const now = (frame * 1000) / 60;
      for (const step of frameSteps(clockEvery.tick(now))) everyFrame.composer.frame(step.delta, step.rawDelta);
      if (frame % 6 === 0) for (const step of frameSteps(clockRest.tick(now))) atRest.composer.frame(step.delta, step.rawDelta);
    }
    expect(everyFrame.director.time).toBeCloseTo(2, 9);
    expect(atRest.director.time).toBeCloseTo(2, 9);
    expect(atRest.director.actionElapsed).toBeCloseTo(2, 9);
  });

  it('does not jump after a stall of more than a second', () => {
    const clock = new FrameClock(0);
    expect(clock.tick(1500).delta).toBe(MAX_FRAME_SECONDS);
    expect(clock.tick(2400).delta).toBeCloseTo(0.9, 12);
  });
});
