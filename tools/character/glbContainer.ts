/**
 * The glTF binary container: a 12-byte header, a JSON chunk padded with spaces and a BIN chunk padded
 * with zeros, both to 4-byte boundaries.
 */
const MAGIC = 0x46546c67; // "glTF"
const VERSION = 2;
const CHUNK_JSON = 0x4e4f534a; // "JSON"
const CHUNK_BIN = 0x004e4942; // "BIN\0"

function padded(bytes: Uint8Array, fill: number): Uint8Array {
  const length = Math.ceil(bytes.length / 4) * 4;
  if (length === bytes.length) return bytes;
  const out = new Uint8Array(length).fill(fill);
  out.set(bytes);
  return out;
}

export function packGlb(json: unknown, binary: Uint8Array): Uint8Array {
  const jsonBytes = padded(new TextEncoder().encode(JSON.stringify(json)), 0x20);
  const binBytes = padded(binary, 0);
  const total = 12 + 8 + jsonBytes.length + (binBytes.length > 0 ? 8 + binBytes.length : 0);
  const out = new Uint8Array(total);
  const view = new DataView(out.buffer);
  view.setUint32(0, MAGIC, true);
  view.setUint32(4, VERSION, true);
  view.setUint32(8, total, true);
  view.setUint32(12, jsonBytes.length, true);
  view.setUint32(16, CHUNK_JSON, true);
  out.set(jsonBytes, 20);
  if (binBytes.length > 0) {
    const at = 20 + jsonBytes.length;
    view.setUint32(at, binBytes.length, true);
    view.setUint32(at + 4, CHUNK_BIN, true);
    out.set(binBytes, at + 8);
  }
  return out;
}

/** Gathers typed arrays into one binary buffer, each view starting on a 4-byte boundary. */
export class BinaryBuffer {
  private readonly parts: Uint8Array[] = [];
  private length = 0;
  readonly views: { buffer: 0; byteOffset: number; byteLength: number; target?: number }[] = [];

  /** Appends the array and returns the index of its buffer view. */
  add(array: ArrayBufferView, target?: number): number {
    const padding = (4 - (this.length % 4)) % 4;
    if (padding) {
      this.parts.push(new Uint8Array(padding));
      this.length += padding;
    }
    const bytes = new Uint8Array(array.buffer, array.byteOffset, array.byteLength);
    this.parts.push(bytes.slice());
    this.views.push({ buffer: 0, byteOffset: this.length, byteLength: bytes.length, ...(target ? { target } : {}) });
    this.length += bytes.length;
    return this.views.length - 1;
  }

  bytes(): Uint8Array {
    const out = new Uint8Array(this.length);
    let at = 0;
    for (const part of this.parts) {
      out.set(part, at);
      at += part.length;
    }
    return out;
  }
}
