import { inflateRawSync, inflateSync } from 'node:zlib';
import { describe, expect, it } from 'vitest';
import { BRAND_HEIGHT, BRAND_STROKE, BRAND_WIDTH, brandLayout, brandMarkSvg } from './brandMark';
import { crc32, encodePng } from './pngEncoder';
import { unitStar } from './starOutline';
import { deflateFixed } from './fixedDeflate';
import { PORTRAIT_COLOURS, PORTRAIT_SIZE } from './headPortrait';
import { APP_ICON_SIZES, fittedShapes, portraitPixels, portraitPng, portraitSvg, rimWidth } from './portraitIcon';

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

/** WCAG relative luminance of an 8-bit sRGB colour. */
function luminance(rgb: readonly number[]): number {
  const linear = (c: number) => (c / 255 <= 0.04045 ? c / 255 / 12.92 : ((c / 255 + 0.055) / 1.055) ** 2.4);
  return 0.2126 * linear(rgb[0]!) + 0.7152 * linear(rgb[1]!) + 0.0722 * linear(rgb[2]!);
}

// Drawing every size is plain CPU work: on a machine kept busy by other work it takes many times longer.
const DRAWING_LIMIT_MS = 120_000;

describe('application icon and tray image', () => {
  const backgrounds: [string, number[]][] = [
    ['white menu', [255, 255, 255]],
    ['light panel', [236, 236, 236]],
    ['grey panel', [128, 128, 128]],
    ['dark panel', [43, 43, 43]],
    ['black menu', [0, 0, 0]],
  ];

  it('is an RGBA PNG of its size at every size', () => {
    for (const size of APP_ICON_SIZES) {
      const image = decodePng(portraitPng(size));
      expect([image.width, image.height], `${size}`).toEqual([size, size]);
      // Clear corners: the picture is the head, not a tile.
      expect(image.rgba[3], `${size}`).toBe(0);
    }
  }, DRAWING_LIMIT_MS);

  it('stands out whole from light, grey and dark panels and menus at tray and menu sizes', () => {
    for (const size of [16, 22, 24, 32, 48, 64]) {
      const rgba = portraitPixels(size);
      for (const [label, background] of backgrounds) {
        // Pixels of the icon that differ from the background by a contrast ratio of at least 3, and how far
        // they reach across the icon's own extent (a white-only image on a light panel has none).
        let covered = 0;
        let distinct = 0;
        const own = { minX: size, maxX: -1, minY: size, maxY: -1 };
        const seen = { minX: size, maxX: -1, minY: size, maxY: -1 };
        const grow = (box: typeof own, x: number, y: number) =>
          Object.assign(box, { minX: Math.min(box.minX, x), maxX: Math.max(box.maxX, x), minY: Math.min(box.minY, y), maxY: Math.max(box.maxY, y) });
        const lb = luminance(background);
        for (let y = 0; y < size; y++) {
          for (let x = 0; x < size; x++) {
            const at = (y * size + x) * 4;
            const a = rgba[at + 3]! / 255;
            const shown = [0, 1, 2].map((k) => rgba[at + k]! * a + background[k]! * (1 - a));
            const l = luminance(shown);
            if (a > 0.5) covered++, grow(own, x, y);
            if ((Math.max(l, lb) + 0.05) / (Math.min(l, lb) + 0.05) >= 3) distinct++, grow(seen, x, y);
          }
        }
        const where = `${size} px on a ${label}`;
        expect(distinct / covered, where).toBeGreaterThan(0.35);
        expect((seen.maxX - seen.minX + 1) / (own.maxX - own.minX + 1), where).toBeGreaterThan(0.8);
        expect((seen.maxY - seen.minY + 1) / (own.maxY - own.minY + 1), where).toBeGreaterThan(0.8);
      }
    }
  }, DRAWING_LIMIT_MS);

  it('shows the character: amber eyes either side under the fringe, dark hair above, a tan face below', () => {
    const hue = (rgb: readonly number[]) => {
      const [r, g, b] = rgb.map((c) => c / 255) as [number, number, number];
      const max = Math.max(r, g, b);
      const d = max - Math.min(r, g, b);
      if (d === 0) return 0;
      const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
      return (h * 60 + 360) % 360;
    };
    for (const size of [22, 64, 256]) {
      const { shapes } = fittedShapes(size);
      const rgba = portraitPixels(size);
      const toPixels = size / PORTRAIT_SIZE;
      const centreOf = (name: string) => {
        const points = shapes.find((s) => s.name === name)!.points;
        return { x: points.reduce((sum, p) => sum + p.x, 0) / points.length, y: points.reduce((sum, p) => sum + p.y, 0) / points.length };
      };
      const colourAt = (p: { x: number; y: number }) => {
        const at = (Math.floor(p.y * toPixels) * size + Math.floor(p.x * toPixels)) * 4;
        return [rgba[at]!, rgba[at + 1]!, rgba[at + 2]!, rgba[at + 3]!];
      };
      for (const side of ['left', 'right']) {
        // The iris below its centre (the light sits at the centre): amber, bright, opaque.
        const eye = centreOf(`${side} eye`);
        const iris = colourAt({ x: eye.x, y: eye.y + 9 });
        expect(hue(iris), `${size} ${side} iris hue`).toBeGreaterThan(25);
        expect(hue(iris), `${size} ${side} iris hue`).toBeLessThan(50);
        expect(luminance(iris), `${size} ${side} iris`).toBeGreaterThan(0.35);
      }
      const hair = colourAt(centreOf('hairline'));
      expect(luminance(hair), `${size} hair`).toBeLessThan(0.05);
      const face = centreOf('face');
      const chin = colourAt({ x: face.x, y: face.y + 40 });
      expect(luminance(chin), `${size} chin`).toBeGreaterThan(0.2);
      expect(hue(chin), `${size} chin hue`).toBeLessThan(40);
    }
  }, DRAWING_LIMIT_MS);

  it('has a scalable version of the same drawing', () => {
    const svg = portraitSvg();
    expect(svg.startsWith('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">')).toBe(true);
    // The rim under every shape of the silhouette, then every shape drawn at 256 px, in order.
    const drawn = fittedShapes(256).shapes;
    expect(svg.match(/<path /g)).toHaveLength(drawn.length + drawn.filter((s) => s.outline).length);
    for (const colour of [PORTRAIT_COLOURS.rim, PORTRAIT_COLOURS.hair, PORTRAIT_COLOURS.iris, PORTRAIT_COLOURS.clip]) expect(svg).toContain(colour);
  });

  it('leaves out what would only blur at small sizes', () => {
    const names = (size: number) => fittedShapes(size).shapes.map((s) => s.name);
    expect(names(16)).not.toContain('mouth');
    expect(names(16)).not.toContain('clip');
    expect(names(16)).toContain('left eye');
    expect(names(64)).toContain('mouth');
    expect(rimWidth(16)).toBe(1);
    expect(rimWidth(256)).toBeGreaterThan(7);
  });
});

describe('PNG encoder', () => {
  it('round-trips arbitrary pixels', () => {
    const pixels = Uint8Array.from({ length: 3 * 2 * 4 }, (_, i) => (i * 37) % 256);
    const decoded = decodePng(encodePng(3, 2, pixels));
    expect(Array.from(decoded.rgba)).toEqual(Array.from(pixels));
  });

  it('compresses with a deflate that any inflater reads back', () => {
    let seed = 7;
    const random = () => ((seed = (seed * 1103515245 + 12345) >>> 0) >>> 16) & 0xff;
    const inputs: [string, Uint8Array][] = [
      ['empty', new Uint8Array(0)],
      ['one byte', Uint8Array.of(42)],
      ['noise', Uint8Array.from({ length: 5000 }, random)],
      ['long runs', Uint8Array.from({ length: 70000 }, (_, i) => (i < 40000 ? 0 : i % 7))],
      ['repeats far apart', Uint8Array.from({ length: 90000 }, (_, i) => (i % 30000) % 251)],
    ];
    for (const [label, input] of inputs) {
      const packed = deflateFixed(input);
      expect(Array.from(inflateRawSync(packed)), label).toEqual(Array.from(input));
    }
    expect(deflateFixed(new Uint8Array(100000)).length).toBeLessThan(2000);
  });
});
