import { describe, expect, it } from 'vitest';
import { FrameClock } from './frameClock';
import { poseRig } from './testing/poseRig';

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
