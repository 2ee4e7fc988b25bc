import { describe, expect, it } from 'vitest';
import { ACTIVE_LINGER_MS, pollPeriod, PollPeriods, type PollSignals } from './pollCadence';
import { MAX_TICK_SECONDS, tickSteps } from './tickSteps';

const resting: PollSignals = { watched: true, busy: false, covered: false, followingMouse: false, paused: false, sinceActivity: 60_000 };

describe('pollPeriod', () => {
  it.each<[string, Partial<PollSignals>, number]>([
    ['at rest with a host that reports changes', {}, PollPeriods.rest],
    ['with a host that does not report changes', { watched: false }, PollPeriods.active],
    ['moving, carried or not ready', { busy: true }, PollPeriods.active],
    ['just after something happened', { sinceActivity: ACTIVE_LINGER_MS - 1 }, PollPeriods.active],
    ['once that has passed', { sinceActivity: ACTIVE_LINGER_MS }, PollPeriods.rest],
    ['following a still mouse', { followingMouse: true }, PollPeriods.lookingStill],
    ['paused', { paused: true }, PollPeriods.paused],
    ['paused, following a still mouse', { paused: true, followingMouse: true }, PollPeriods.lookingStill],
    ['paused, just after something happened', { paused: true, sinceActivity: 10 }, PollPeriods.active],
    ['following a moving mouse', { followingMouse: true, sinceActivity: 10 }, PollPeriods.active],
    ['hidden by a full-screen window', { covered: true, sinceActivity: 0 }, PollPeriods.covered],
    ['hidden but carried', { covered: true, busy: true }, PollPeriods.active],
  ])('%s', (_name, change, period) => {
    expect(pollPeriod({ ...resting, ...change })).toBe(period);
  });

  it('keeps a still pointer fresh for a head look that drops targets older than 1,000 ms', () => {
    expect(PollPeriods.lookingStill).toBeLessThanOrEqual(250);
  });
});

describe('tickSteps', () => {
  it.each<[number, number[]]>([
    [0, []],
    [-1, []],
    [0.016, [0.016]],
    [0.05, [0.05]],
    [0.1, [0.05, 0.05]],
    [0.25, [0.05, 0.05, 0.05, 0.05, 0.05]],
    [0.12, [0.04, 0.04, 0.04]],
    [1.5, Array(30).fill(0.05)],
    [3, [MAX_TICK_SECONDS]],
  ])('a gap of %s s', (gap, steps) => {
    const result = tickSteps(gap);
    expect(result).toHaveLength(steps.length);
    result.forEach((step, i) => expect(step).toBeCloseTo(steps[i], 12));
  });

  it('keeps real time over slow polls: steps add up to the gap', () => {
    for (const gap of [0.07, 0.25, 0.999, 1.2]) {
      const steps = tickSteps(gap);
      expect(steps.reduce((a, b) => a + b, 0)).toBeCloseTo(gap, 12);
      expect(Math.max(...steps)).toBeLessThanOrEqual(MAX_TICK_SECONDS + 1e-12);
    }
  });
});
