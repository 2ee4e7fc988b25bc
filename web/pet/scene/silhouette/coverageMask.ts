import { encodeProjectionMask, MaskFormat, type ProjectionMask } from '../../desktop/projectionMask';

/** A cell counts as covered from a quarter of its area on (alpha of 255). */
export const COVERAGE_THRESHOLD = 64;

/**
 * The mask of the cells whose coverage reaches the threshold. `alpha` holds one value 0…255 per cell, row by
 * row from the top-left (cell i = row × 40 + column).
 */
export function maskFromCoverage(alpha: ArrayLike<number>): ProjectionMask {
  return encodeProjectionMask((column, row) => alpha[row * MaskFormat.columns + column] >= COVERAGE_THRESHOLD);
}

/** The alpha channel of RGBA pixel data, one value per pixel. */
export function alphaChannel(rgba: ArrayLike<number>): Uint8Array {
  const alpha = new Uint8Array(rgba.length >> 2);
  for (let i = 0; i < alpha.length; i += 1) alpha[i] = rgba[4 * i + 3];
  return alpha;
}
