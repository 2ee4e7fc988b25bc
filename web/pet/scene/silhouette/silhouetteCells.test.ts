import { describe, expect, it } from 'vitest';
import { encodeProjectionMask } from '../../desktop/projectionMask';
import { silhouetteCovers } from './silhouetteCells';

describe('silhouetteCovers', () => {
  const covered = new Set(['0,0', '39,0', '0,1', '20,30']);
  const { bits } = encodeProjectionMask((column, row) => covered.has(`${column},${row}`));

  it.each<[string, number, number, boolean]>([
    ['cell 0 at the top-left', 0.001, 0.001, true],
    ['cell 39 at the top-right', 0.999, 0.001, true],
    ['cell 40, first of row 1', 0.001, 1.5 / 56, true],
    ['cell 1 is clear', 1.5 / 40, 0.001, false],
    ['cell (20, 30)', 20.5 / 40, 30.5 / 56, true],
    ['its neighbour (21, 30)', 21.5 / 40, 30.5 / 56, false],
    ['left of the canvas', -0.001, 0.001, false],
    ['the right edge itself', 1, 0.001, false],
    ['below the canvas', 0.5, 1.2, false],
    ['not a number', Number.NaN, 0.5, false],
  ])('%s', (_, u, v, expected) => {
    expect(silhouetteCovers(bits, u, v)).toBe(expected);
  });

  it('takes a new silhouette as it comes, and covers nothing with an unreadable one', () => {
    const all = encodeProjectionMask(() => true).bits;
    expect(silhouetteCovers(all, 1.5 / 40, 0.001)).toBe(true);
    expect(silhouetteCovers('not base64!', 0.001, 0.001)).toBe(false);
  });
});
