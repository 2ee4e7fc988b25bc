/**
 * Memory of named processes over a long run: samples of PSS per role, and the trend after a warm-up as a least
 * squares slope. A role is a kind of process ("host", "renderer:pet"); its process may be replaced during the run
 * (a renderer reloaded, the application started again), the series goes on under the role.
 */

export interface MemorySample {
  /** Hours since the start of the run. */
  hours: number;
  /** PSS in MiB per role (roles with several processes add them up). */
  pss: Record<string, number>;
  /** The application process sampled: a crash and restart starts a new one, whose memory starts afresh. */
  instance?: number;
}

export interface Trend {
  role: string;
  /** MiB per hour over the samples after the warm-up; NaN with fewer than two of them. */
  slope: number;
  first: number;
  last: number;
  samples: number;
}

/** Least squares slope of y over x; NaN for fewer than two points or no spread in x. */
export function leastSquaresSlope(points: readonly (readonly [number, number])[]): number {
  const n = points.length;
  if (n < 2) return NaN;
  const meanX = points.reduce((s, [x]) => s + x, 0) / n;
  const meanY = points.reduce((s, [, y]) => s + y, 0) / n;
  let covariance = 0;
  let variance = 0;
  for (const [x, y] of points) {
    covariance += (x - meanX) * (y - meanY);
    variance += (x - meanX) ** 2;
  }
  return variance > 0 ? covariance / variance : NaN;
}

/** The trend of every role seen, over the samples taken at or after `warmUpHours`. */
export function trends(samples: readonly MemorySample[], warmUpHours: number): Trend[] {
  const roles = [...new Set(samples.flatMap((s) => Object.keys(s.pss)))].sort();
  return roles.map((role) => {
    const points = samples
      .filter((s) => s.hours >= warmUpHours && s.pss[role] !== undefined)
      .map((s) => [s.hours, s.pss[role]] as const);
    return {
      role,
      slope: leastSquaresSlope(points),
      first: points[0]?.[1] ?? NaN,
      last: points.at(-1)?.[1] ?? NaN,
      samples: points.length,
    };
  });
}

/**
 * The samples of the application process that was sampled longest: a trend across a restart mixes two
 * processes (the new one starts small), so the slope of the longest run of one process is the one to read.
 */
export function longestInstance(samples: readonly MemorySample[]): MemorySample[] {
  const runs: MemorySample[][] = [];
  for (const sample of samples) {
    const last = runs.at(-1);
    if (last && last[0].instance === sample.instance) last.push(sample);
    else runs.push([sample]);
  }
  return runs.reduce<MemorySample[]>((best, run) => (run.length > best.length ? run : best), []);
}
