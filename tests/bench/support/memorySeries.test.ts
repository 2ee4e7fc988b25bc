import { describe, expect, test } from 'vitest';

import { leastSquaresSlope, longestInstance, trends, type MemorySample } from './memorySeries';

describe('leastSquaresSlope', () => {
  test.each([
    { name: 'a straight line', points: [[0, 1], [1, 3], [2, 5]], slope: 2 },
    { name: 'flat with noise either way', points: [[0, 10], [1, 11], [2, 9], [3, 10]], slope: -0.2 },
    { name: 'one point', points: [[1, 5]], slope: NaN },
    { name: 'no spread in time', points: [[1, 5], [1, 7]], slope: NaN },
  ] as { name: string; points: [number, number][]; slope: number }[])('$name', ({ points, slope }) => {
    if (Number.isNaN(slope)) expect(leastSquaresSlope(points)).toBeNaN();
    else expect(leastSquaresSlope(points)).toBeCloseTo(slope, 9);
  });
});

describe('trends', () => {
  const samples: MemorySample[] = [
    // The warm-up climbs steeply; after it the host grows 1 MiB per hour, the renderer stays flat.
    { hours: 0, pss: { host: 100, renderer: 50 } },
    { hours: 0.5, pss: { host: 180, renderer: 80 } },
    { hours: 1, pss: { host: 200, renderer: 80 } },
    { hours: 2, pss: { host: 201, renderer: 80 } },
    { hours: 3, pss: { host: 202 } }, // the renderer was being replaced at that sample
    { hours: 4, pss: { host: 203, renderer: 80 } },
  ];

  test('the slope counts only the samples after the warm-up, per role, and skips samples a role is missing from', () => {
    const found = Object.fromEntries(trends(samples, 1).map((t) => [t.role, t]));
    expect(found.host).toMatchObject({ first: 200, last: 203, samples: 4 });
    expect(found.host.slope).toBeCloseTo(1, 9);
    expect(found.renderer).toMatchObject({ first: 80, last: 80, samples: 3, slope: 0 });
  });
});

describe('longestInstance', () => {
  test('a restart splits the samples; the longest run of one process is kept, in order', () => {
    const at = (hours: number, instance: number, host: number): MemorySample => ({ hours, instance, pss: { host } });
    const samples = [at(0, 1, 200), at(1, 1, 450), at(2, 2, 180), at(3, 2, 300), at(4, 2, 450), at(5, 3, 190)];
    expect(longestInstance(samples).map((s) => s.hours)).toEqual([2, 3, 4]);
    expect(longestInstance([])).toEqual([]);
  });
});
