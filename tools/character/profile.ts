import { lerp } from './math';

/** Piecewise-linear table lookup: rows of [key, …values], keys ascending. */
export function interpolateTable(table: readonly (readonly number[])[], key: number): number[] {
  if (key <= table[0]![0]!) return table[0]!.slice(1);
  for (let i = 0; i + 1 < table.length; i++) {
    const a = table[i]!;
    const b = table[i + 1]!;
    if (key <= b[0]!) {
      const t = (key - a[0]!) / (b[0]! - a[0]!);
      return a.slice(1).map((value, k) => lerp(value, b[k + 1]!, t));
    }
  }
  return table[table.length - 1]!.slice(1);
}
