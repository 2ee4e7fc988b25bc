import { describe, expect, it } from 'vitest';
import { bytesToBase64 } from './modelText';

describe('bytesToBase64', () => {
  it.each([0, 1, 16383, 16384, 16385, 40000])('encodes %s bytes as standard base64', (length) => {
    const bytes = new Uint8Array(length).map((_, i) => (i * 37 + 11) & 255);
    expect(bytesToBase64(bytes.buffer)).toBe(Buffer.from(bytes).toString('base64'));
  });
});
