import { describe, expect, it } from 'vitest';
import { BodyRegion } from './bodyRegion';
import { encodeProjectionMask } from './projectionMask';
import { fullHd, makeDisplay } from './testing/displays';

const covers = (region: BodyRegion, column: number, row: number): boolean =>
  region.points.some((p) => p.x === (column + 0.5) / 40 && p.y === (row + 0.5) / 56);

/** A valid mask covering the first `count` cells in index order. */
const firstCells = (count: number) => encodeProjectionMask((column, row) => row * 40 + column < count);

/** Valid padded base64 of `length` zero-filled bytes, the first byte full so cells are set. */
const base64OfLength = (length: number): string => btoa(String.fromCharCode(...new Array(length).fill(0).map((_, i) => (i < 4 ? 255 : 0))));

describe('BodyRegion default silhouette', () => {
  const region = new BodyRegion();

  it('has 564 cells around the documented centre', () => {
    expect(region.points).toHaveLength(564);
    expect(region.center).toEqual({ x: 0.5, y: 0.6177811550151976 });
    expect(region.signature).toBeNull();
  });

  it.each([
    [15, 54, true],
    [15, 55, false],
    [14, 45, false],
    [20, 30, true],
    [7, 30, false],
  ])('cell (%s, %s) covered: %s', (column, row, expected) => {
    expect(covers(region, column, row)).toBe(expected);
  });
});

describe('BodyRegion.fraction', () => {
  const region = new BodyRegion();
  const single = [fullHd()];

  it.each([
    ['window wholly on the display', 100, 100, single, 1],
    ['left half hanging off', -180, 100, single, 0.5],
    ['off every display', -400, 100, single, 0],
    ['no displays', 100, 100, [], 0],
    [
      'overlapping displays count a cell once',
      100,
      100,
      [fullHd(), makeDisplay(1, { x: 0, y: 0, width: 1920, height: 1080 })],
      1,
    ],
  ])('%s', (_name, x, y, displays, expected) => {
    expect(region.fraction(x, y, 360, 440, displays)).toBe(expected);
  });

  it('treats the right and bottom display edges as outside', () => {
    const oneCell = new BodyRegion();
    // 20 cells in the top row; a 40 × 56 window puts cell centres on half pixels.
    expect(oneCell.setProjection(firstCells(20))).toBe(true);
    const display = [makeDisplay(0, { x: 0, y: 0, width: 10.5, height: 100 })];
    // Cell 10's centre lies exactly on x = 10.5, the display's right edge: off. Cells 0 to 9 are on.
    expect(oneCell.fraction(0, 0, 40, 56, display)).toBe(10 / 20);
    const low = [makeDisplay(0, { x: 0, y: 0, width: 100, height: 0.5 })];
    expect(oneCell.fraction(0, 0, 40, 56, low)).toBe(0);
  });
});

describe('BodyRegion.nearest', () => {
  const region = new BodyRegion();
  const left = makeDisplay(0, { x: 0, y: 0, width: 1000, height: 1000 });
  const right = makeDisplay(1, { x: 2000, y: 0, width: 1000, height: 1000 });

  it('takes the display holding the centre', () => {
    expect(region.nearest(2100, 100, 360, 440, [left, right])).toBe(right);
  });

  it('takes the earlier display at equal distance', () => {
    // Centre x = x + 180 = 1500: 500 from both.
    expect(region.nearest(1320, 100, 360, 440, [left, right])).toBe(left);
    expect(region.nearest(1320, 100, 360, 440, [right, left])).toBe(right);
  });

  it('gives none without displays', () => {
    expect(region.nearest(0, 0, 360, 440, [])).toBeUndefined();
  });
});

describe('BodyRegion.returnX', () => {
  const region = new BodyRegion();
  const single = [fullHd()];

  it('leaves a window already 75 % on screen where it is', () => {
    expect(region.returnX(-50, 500, 360, 440, single)).toBe(-50);
  });

  it('walks back in from the left to just past −148.5', () => {
    expect(region.fraction(-300, 500, 360, 440, single)).toBe(0);
    const x = region.returnX(-300, 500, 360, 440, single);
    expect(x).toBeGreaterThanOrEqual(-148.5);
    expect(x).toBeLessThanOrEqual(-148.49993);
    expect(region.fraction(x, 500, 360, 440, single)).toBe(0.7535460992907801);
  });

  it('walks back in from the right to just below 1708.5', () => {
    expect(region.fraction(1800, 500, 360, 440, single)).toBe(0.11524822695035461);
    const x = region.returnX(1800, 500, 360, 440, single);
    expect(x).toBeLessThan(1708.5);
    expect(x).toBeGreaterThan(1708.5 - 1020 * 2 ** -24);
    expect(region.fraction(x, 500, 360, 440, single)).toBeGreaterThanOrEqual(0.75);
    expect(region.fraction(1708.5, 500, 360, 440, single)).toBeLessThan(0.75);
  });

  it('takes the nearer of two qualifying displays', () => {
    const far = makeDisplay(0, { x: 5000, y: 0, width: 1920, height: 1080 });
    const near = makeDisplay(1, { x: 2000, y: 0, width: 1920, height: 1080 });
    const x = region.returnX(1700, 500, 360, 440, [far, near]);
    expect(x).toBeGreaterThan(1700);
    expect(x).toBeLessThan(2000);
  });

  it('falls back to the nearest display centre when no display can take the body', () => {
    // A display too low for the window's y: nothing qualifies, so centre over the nearest display.
    const short = [makeDisplay(0, { x: 0, y: 0, width: 1920, height: 100 })];
    expect(region.returnX(-300, 500, 360, 440, short)).toBe(960 - 180);
  });

  it('stays put without displays', () => {
    expect(region.returnX(-300, 500, 360, 440, [])).toBe(-300);
  });
});

describe('BodyRegion.setProjection', () => {
  it.each([
    ['nothing', undefined],
    ['null', null],
    ['a text', 'bits'],
    ['wrong columns', { ...firstCells(30), columns: 41 }],
    ['wrong rows', { ...firstCells(30), rows: 55 }],
    ['bits not a text', { columns: 40, rows: 56, bits: 12 }],
    ['bits of 401 characters that would decode', { columns: 40, rows: 56, bits: base64OfLength(300).slice(0, 401) }],
    ['bad base64', { columns: 40, rows: 56, bits: '!'.repeat(376) }],
    ['279 bytes', { columns: 40, rows: 56, bits: base64OfLength(279) }],
    ['281 bytes', { columns: 40, rows: 56, bits: base64OfLength(281) }],
    ['19 cells', firstCells(19)],
  ])('rejects %s and keeps the silhouette', (_name, mask) => {
    const region = new BodyRegion();
    const before = region.points;
    expect(region.setProjection(mask)).toBe(false);
    expect(region.points).toBe(before);
    expect(region.signature).toBeNull();
    expect(region.center).toEqual({ x: 0.5, y: 0.6177811550151976 });
  });

  it('accepts 20 cells and places them by cell centre', () => {
    const region = new BodyRegion();
    const mask = firstCells(20);
    expect(region.setProjection(mask)).toBe(true);
    expect(region.points).toHaveLength(20);
    expect(region.points[0]).toEqual({ x: 0.5 / 40, y: 0.5 / 56 });
    expect(region.center.x).toBe(10 / 40);
    expect(region.center.y).toBeCloseTo(0.5 / 56, 15);
    expect(region.signature).toBe(mask.bits);
  });

  it('does not rebuild for the same mask twice', () => {
    const region = new BodyRegion();
    const mask = firstCells(40);
    expect(region.setProjection(mask)).toBe(true);
    const points = region.points;
    expect(region.setProjection({ ...mask })).toBe(true);
    expect(region.points).toBe(points);
  });

  it('keeps an accepted mask when a later one is rejected', () => {
    const region = new BodyRegion();
    const mask = firstCells(40);
    region.setProjection(mask);
    expect(region.setProjection(firstCells(5))).toBe(false);
    expect(region.points).toHaveLength(40);
    expect(region.signature).toBe(mask.bits);
  });
});
