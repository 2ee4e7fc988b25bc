/** Bytes per String.fromCharCode call: larger argument lists overflow the call stack in some engines. */
const CHUNK = 16384;

/** The model bytes as one standard base64 text (the scene decodes it). */
export function bytesToBase64(buffer: ArrayBuffer | Uint8Array): string {
  const bytes = buffer instanceof Uint8Array ? buffer : new Uint8Array(buffer);
  let text = '';
  for (let offset = 0; offset < bytes.length; offset += CHUNK) {
    text += String.fromCharCode.apply(null, bytes.subarray(offset, offset + CHUNK) as unknown as number[]);
  }
  return btoa(text);
}
