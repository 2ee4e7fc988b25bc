import { inflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { BRAND_HEIGHT, BRAND_STROKE, BRAND_WIDTH, brandLayout, brandMarkSvg } from './brandMark';
import { crc32, encodePng } from './pngEncoder';
import { unitStar } from './starOutline';
import { TRAY_SIZE, trayIconPng } from './trayIcon';

/** Reads an 8-bit RGBA PNG without filters (what the encoder writes), checking every chunk's CRC. */
function decodePng(png: Uint8Array): { width: number; height: number; rgba: Uint8Array } {
  const view = new DataView(png.buffer, png.byteOffset, png.byteLength);
  expect(Array.from(png.subarray(0, 8))).toEqual([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  let at = 8;
  let width = 0;
  let height = 0;
  const data: Uint8Array[] = [];
  while (at < png.length) {
    const length = view.getUint32(at);
    const type = new TextDecoder().decode(png.subarray(at + 4, at + 8));
    expect(view.getUint32(at + 8 + length), `${type} CRC`).toBe(crc32(png.subarray(at + 4, at + 8 + length)));
    if (type === 'IHDR') {
      width = view.getUint32(at + 8);
      height = view.getUint32(at + 12);
      expect(Array.from(png.subarray(at + 16, at + 21))).toEqual([8, 6, 0, 0, 0]);
    }
    if (type === 'IDAT') data.push(png.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    expect(raw[y * (1 + width * 4)]).toBe(0);
    rgba.set(raw.subarray(y * (1 + width * 4) + 1, (y + 1) * (1 + width * 4)), y * width * 4);
  }
  return { width, height, rgba };
}

describe('brand mark', () => {
  const svg = brandMarkSvg();

  it('is an 826 × 703 black drawing', () => {
    expect(svg).toContain(`width="${BRAND_WIDTH}" height="${BRAND_HEIGHT}" viewBox="0 0 826 703"`);
    const colours = [...svg.matchAll(/(?:fill|stroke)="([^"]+)"/g)].map((m) => m[1]);
    expect(new Set(colours)).toEqual(new Set(['none', '#000']));
  });

  it('has two half-discs of radius 72, flat side up, at (289.276, 368.17) and (525.276, 368.17)', () => {
    // From the left end of the diameter along the lower half (sweep 0 on a y-down canvas) to the right end.
    expect(svg).toContain('<path d="M217.276 368.17A72 72 0 0 0 361.276 368.17Z" fill="#000"/>');
    expect(svg).toContain('<path d="M453.276 368.17A72 72 0 0 0 597.276 368.17Z" fill="#000"/>');
  });

  it('draws a ten-point star whose thick outline stays inside the picture and clear of the eyes', () => {
    const radii = unitStar(720).map((p) => Math.hypot(p.x, p.y));
    const peaks = radii.filter((r, i) => r > radii[(i + 719) % 720]! && r >= radii[(i + 1) % 720]!);
    expect(peaks).toHaveLength(10);
    const layout = brandLayout(720);
    const half = BRAND_STROKE / 2;
    for (const p of layout.outline) {
      expect(p.x - half).toBeGreaterThanOrEqual(0);
      expect(p.x + half).toBeLessThanOrEqual(BRAND_WIDTH);
      expect(p.y - half).toBeGreaterThanOrEqual(0);
      expect(p.y + half).toBeLessThanOrEqual(BRAND_HEIGHT);
      for (const eye of layout.eyes) expect(Math.hypot(p.x - eye.x, p.y - eye.y) - layout.eyeRadius - half).toBeGreaterThan(10);
    }
  });
});

describe('tray image', () => {
  const { width, height, rgba } = decodePng(trayIconPng());

  it('is a 64 × 64 RGBA image of 16384 bytes, every pixel white', () => {
    expect([width, height]).toEqual([TRAY_SIZE, TRAY_SIZE]);
    expect(rgba.length).toBe(16384);
    for (let i = 0; i < rgba.length; i += 4) expect([rgba[i], rgba[i + 1], rgba[i + 2]]).toEqual([255, 255, 255]);
  });

  it('draws with alpha only: an outline around a clear face with two closed-eye arcs', () => {
    const alpha = (x: number, y: number) => rgba[(y * width + x) * 4 + 3]!;
    // Clear corners and centre, solid on the outline at the sides and on the eyes' lower arcs.
    const cases: [string, number, number, 'clear' | 'ink'][] = [
      ['corner', 0, 0, 'clear'],
      ['centre above the eyes', 32, 22, 'clear'],
      ['inside the left eye arc', 22, 34, 'clear'],
      ['left side of the outline', 1, 32, 'ink'],
      ['bottom of the left eye arc', 22, 38, 'ink'],
      ['bottom of the right eye arc', 41, 38, 'ink'],
    ];
    for (const [label, x, y, expected] of cases) {
      if (expected === 'clear') expect(alpha(x, y), label).toBe(0);
      else expect(alpha(x, y), label).toBeGreaterThan(200);
    }
  });

  it('round-trips arbitrary pixels through the encoder', () => {
    const pixels = Uint8Array.from({ length: 3 * 2 * 4 }, (_, i) => (i * 37) % 256);
    const decoded = decodePng(encodePng(3, 2, pixels));
    expect(Array.from(decoded.rgba)).toEqual(Array.from(pixels));
  });
});
