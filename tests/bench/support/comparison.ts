/** Runs one measurement per build at the same time and prints the figures side by side with their ratio. */
import type { BenchBuild } from './benchBuilds';

/** Every build's measurement runs (and cleans up) to its end, even when another fails. */
export async function measureSideBySide<T>(builds: BenchBuild[], measure: (build: BenchBuild) => Promise<T>): Promise<T[]> {
  const settled = await Promise.allSettled(builds.map(measure));
  const failed = settled.filter((s): s is PromiseRejectedResult => s.status === 'rejected');
  for (const failure of failed) console.error(failure.reason);
  if (failed.length) throw new Error(`${failed.length} of ${builds.length} builds could not be measured`);
  return settled.map((s) => (s as PromiseFulfilledResult<T>).value);
}

/** One row: its name, how to read it from a build's figures, the digits to print. */
export type FigureRow<T> = [name: string, value: (figures: T) => number, digits: number];

/** A figure as printed: NaN is a figure the build could not give (a read-out older than it). */
export function formatFigure(value: number, digits: number): string {
  return Number.isNaN(value) ? 'missing' : value.toFixed(digits);
}

/**
 * A table with a column per build and, for two or more builds, the ratio of each later one to the first
 * (blank where either has no figure or the first is 0).
 */
export function printComparison<T>(labels: string[], figures: T[], rows: FigureRow<T>[]): void {
  const width = Math.max(...rows.map(([name]) => name.length)) + 2;
  const ratioLabels = labels.length === 2 ? ['ratio'] : labels.slice(1).map((l) => `÷${labels[0]}`.slice(0, 9));
  const ratios = figures.length >= 2 ? ratioLabels : [];
  console.log(`\n${''.padEnd(width)}${labels.map((l) => l.padStart(12)).join('')}${ratios.map((l) => l.padStart(10)).join('')}`);
  for (const [name, value, digits] of rows) {
    const values = figures.map(value);
    const quotients = ratios.map((_, i) => {
      const [first, other] = [values[0], values[i + 1]];
      return (first !== 0 && Number.isFinite(first) && Number.isFinite(other) ? (other / first).toFixed(2) : '').padStart(10);
    });
    console.log(`${name.padEnd(width)}${values.map((v) => formatFigure(v, digits).padStart(12)).join('')}${quotients.join('')}`);
  }
}
