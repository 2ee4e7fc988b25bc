/**
 * The character's silhouette on a 40 × 56 grid over the whole pet window, as it travels from the scene to the
 * body region and to the host. Cell (column c, row r) is bit (c mod 8) of byte 5 × r + ⌊c ÷ 8⌋, least
 * significant bit first; a set bit means the character covers the cell.
 */
export interface ProjectionMask {
  columns: number;
  rows: number;
  /** Padded base64 of the 280-byte bitmap (376 characters). */
  bits: string;
}

export const MaskFormat = Object.freeze({
  columns: 40,
  rows: 56,
  byteLength: 280,
  /** Longest `bits` text looked at; longer texts are refused before decoding. */
  maxTextLength: 400,
  /** Fewest covered cells a body region accepts. */
  minimumCells: 20,
});

const PADDED_BASE64 = /^(?:[A-Za-z0-9+/]{4})*(?:[A-Za-z0-9+/]{2}==|[A-Za-z0-9+/]{3}=)?$/;

/** Decodes padded RFC 4648 base64 (the form the host also requires); null when the text is not that. */
export function decodeMaskBits(bits: string): Uint8Array | null {
  if (!PADDED_BASE64.test(bits)) return null;
  const text = atob(bits);
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i += 1) bytes[i] = text.charCodeAt(i);
  return bytes;
}

/** Builds a mask from a cell predicate; producers and tests use it. */
export function encodeProjectionMask(isCovered: (column: number, row: number) => boolean): ProjectionMask {
  const { columns, rows, byteLength } = MaskFormat;
  const bytes = new Uint8Array(byteLength);
  for (let row = 0; row < rows; row += 1) {
    for (let column = 0; column < columns; column += 1) {
      if (!isCovered(column, row)) continue;
      const index = row * columns + column;
      bytes[index >> 3] |= 1 << (index & 7);
    }
  }
  let text = '';
  for (const byte of bytes) text += String.fromCharCode(byte);
  return { columns, rows, bits: btoa(text) };
}
