import { describe, expect, it } from 'vitest';
import { decodeMaskBits, encodeProjectionMask, MaskFormat } from './projectionMask';

function bytesOf(cells: Array<[number, number]>): Uint8Array {
  const mask = encodeProjectionMask((column, row) => cells.some(([c, r]) => c === column && r === row));
  return decodeMaskBits(mask.bits)!;
}

describe('projection mask bit layout', () => {
  it.each([
    ['top-left cell', [0, 0], 0, 0],
    ['top-right cell', [39, 0], 4, 7],
    ['first cell of row 1', [0, 1], 5, 0],
    ['column 9 of row 2', [9, 2], 11, 1],
    ['bottom-right cell', [39, 55], 279, 7],
  ] as const)('%s is bit %s of byte %s', (_name, [column, row], byte, bit) => {
    const bytes = bytesOf([[column, row]]);
    expect(bytes[byte]).toBe(1 << bit);
    expect(bytes.reduce((sum, value) => sum + value, 0)).toBe(1 << bit);
  });

  it('encodes 280 bytes as 376 padded characters', () => {
    const { columns, rows, bits } = encodeProjectionMask(() => true);
    expect([columns, rows, bits.length, bits.endsWith('==')]).toEqual([40, 56, 376, true]);
    expect(decodeMaskBits(bits)!.length).toBe(MaskFormat.byteLength);
  });
});

describe('decodeMaskBits', () => {
  it.each([
    ['missing padding', 'QQ'],
    ['character outside the alphabet', 'QQ-='],
    ['white space', 'QU J='],
    ['padding in the middle', 'QQ==QUJD'],
    ['length not a multiple of four', 'QUJDR'],
  ])('refuses %s', (_name, text) => {
    expect(decodeMaskBits(text)).toBeNull();
  });

  it('decodes the padded forms', () => {
    expect(Array.from(decodeMaskBits('QQ==')!)).toEqual([65]);
    expect(Array.from(decodeMaskBits('QUI=')!)).toEqual([65, 66]);
    expect(Array.from(decodeMaskBits('')!)).toEqual([]);
  });
});
