import { describe, expect, it } from 'vitest';
import { decodeMaskBits } from '../../desktop/projectionMask';
import { alphaChannel, maskFromCoverage } from './coverageMask';

const CELLS = 40 * 56;

function bytesOf(alphaAt: Record<number, number>): Uint8Array {
  const alpha = new Uint8Array(CELLS);
  for (const [cell, value] of Object.entries(alphaAt)) alpha[Number(cell)] = value;
  const mask = maskFromCoverage(alpha);
  expect(mask.columns).toBe(40);
  expect(mask.rows).toBe(56);
  expect(mask.bits).toHaveLength(376);
  return decodeMaskBits(mask.bits)!;
}

describe('maskFromCoverage', () => {
  it.each<[string, number, number, number]>([
    ['cell 0 (top-left) is bit 0 of byte 0', 0, 0, 0b0000_0001],
    ['cell 39 (top-right) is bit 7 of byte 4', 39, 4, 0b1000_0000],
    ['cell 40 (row 1, column 0) is bit 0 of byte 5', 40, 5, 0b0000_0001],
    ['cell 2239 (bottom-right) is bit 7 of byte 279', 2239, 279, 0b1000_0000],
  ])('%s', (_, cell, byte, value) => {
    const bytes = bytesOf({ [cell]: 255 });
    expect(bytes[byte]).toBe(value);
    expect(bytes.reduce((sum, b) => sum + b, 0)).toBe(value);
  });

  it('sets a cell from alpha 64 on, not at 63', () => {
    const bytes = bytesOf({ 0: 63, 1: 64, 2: 200 });
    expect(bytes[0]).toBe(0b0000_0110);
  });

  it('reads the alpha channel of RGBA pixels', () => {
    expect(Array.from(alphaChannel([1, 2, 3, 4, 5, 6, 7, 8]))).toEqual([4, 8]);
  });
});
