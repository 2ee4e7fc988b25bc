/** Order statistics for benchmark figures. */

/** The value at quantile `q` (0…1) of the samples: the sorted sample at index ⌊q × n⌋, the last for q = 1. */
export function quantile(samples: readonly number[], q: number): number {
  if (samples.length === 0) return NaN;
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

export const median = (samples: readonly number[]): number => quantile(samples, 0.5);

/** "n=… median=… p90=… max=…" with a unit. */
export function describeSamples(samples: readonly number[], unit = 'ms', digits = 2): string {
  const at = (q: number) => quantile(samples, q).toFixed(digits);
  return `n=${samples.length} median=${at(0.5)} ${unit} p90=${at(0.9)} ${unit} max=${at(1)} ${unit}`;
}
