import { decodeMaskBits, MaskFormat } from '../../desktop/projectionMask';

let cachedBits = '';
let cachedBytes: Uint8Array | null = null;

/**
 * Whether the silhouette's `bits` cover the cell under a point given as a share of the canvas (0…1 from the
 * top-left). Points off the canvas are not covered.
 */
export function silhouetteCovers(bits: string, u: number, v: number): boolean {
  if (!(u >= 0 && u < 1 && v >= 0 && v < 1)) return false;
  if (bits !== cachedBits) {
    cachedBits = bits;
    cachedBytes = decodeMaskBits(bits);
  }
  if (!cachedBytes) return false;
  const cell = Math.floor(v * MaskFormat.rows) * MaskFormat.columns + Math.floor(u * MaskFormat.columns);
  return (cachedBytes[cell >> 3] & (1 << (cell & 7))) !== 0;
}
