import { describe, expect, it } from 'vitest';
import { BinaryBuffer, packGlb } from './glbContainer';

describe('GLB container', () => {
  it.each([
    ['odd JSON and odd binary', { a: 'x' }, Uint8Array.of(1, 2, 3)],
    ['aligned binary', { asset: { version: '2.0' } }, new Uint8Array(8).fill(7)],
    ['no binary', { asset: { version: '2.0' }, k: 'é' }, new Uint8Array(0)],
  ])('pads both chunks to 4 bytes and records the total length (%s)', (_label, json, binary) => {
    const glb = packGlb(json, binary);
    const view = new DataView(glb.buffer);
    expect(view.getUint32(0, true)).toBe(0x46546c67);
    expect(view.getUint32(4, true)).toBe(2);
    expect(view.getUint32(8, true)).toBe(glb.length);
    const jsonLength = view.getUint32(12, true);
    expect(jsonLength % 4).toBe(0);
    expect(view.getUint32(16, true)).toBe(0x4e4f534a);
    const text = new TextDecoder().decode(glb.subarray(20, 20 + jsonLength));
    expect(JSON.parse(text)).toEqual(json); // trailing spaces are valid JSON padding
    if (binary.length === 0) {
      expect(glb.length).toBe(20 + jsonLength);
      return;
    }
    const at = 20 + jsonLength;
    const binLength = view.getUint32(at, true);
    expect(binLength % 4).toBe(0);
    expect(view.getUint32(at + 4, true)).toBe(0x004e4942);
    expect(Array.from(glb.subarray(at + 8, at + 8 + binary.length))).toEqual(Array.from(binary));
    expect(glb.subarray(at + 8 + binary.length).every((byte) => byte === 0)).toBe(true);
  });

  it('starts every buffer view on a 4-byte boundary', () => {
    const buffer = new BinaryBuffer();
    buffer.add(Uint8Array.of(1));
    buffer.add(Uint16Array.of(2, 3, 4));
    buffer.add(Float32Array.of(5));
    expect(buffer.views.map((view) => view.byteOffset)).toEqual([0, 4, 12]);
    const bytes = buffer.bytes();
    expect(new Float32Array(bytes.buffer.slice(12, 16))[0]).toBe(5);
  });
});
