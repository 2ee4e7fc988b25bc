/**
 * The head portrait as icon files: a scalable SVG and PNGs drawn at each pixel size by our own
 * rasterizer (so the bytes depend on nothing but this code). Each size fits the silhouette and its rim
 * into the square; the rim is at least one pixel wide, and details too small to read are left out.
 */
import { smoothClosedPath } from './brandMark';
import { encodePng } from './pngEncoder';
import { PORTRAIT_COLOURS, PORTRAIT_SIZE, portraitShapes, type Gradient, type PortraitShape } from './headPortrait';
import type { Point } from './starOutline';

/** The hicolor theme's usual sizes of an application icon. */
export const APP_ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512] as const;
/** The tray image at the sizes panels ask for; Qt picks the nearest (64 is the main image). */
export const TRAY_ICON_SIZES = [16, 22, 24, 32, 48, 64] as const;

/** Rim width in pixels at a picture size. */
export function rimWidth(size: number): number {
  return Math.max(1, size * 0.028);
}

/** The Catmull–Rom closed curve through `points` as a polyline (the same curve smoothClosedPath writes). */
export function sampleSmoothClosed(points: readonly Point[], perSegment = 8): Point[] {
  const n = points.length;
  const at = (i: number) => points[((i % n) + n) % n]!;
  const out: Point[] = [];
  for (let i = 0; i < n; i++) {
    const p0 = at(i - 1);
    const p1 = at(i);
    const p2 = at(i + 1);
    const p3 = at(i + 2);
    const c1 = { x: p1.x + (p2.x - p0.x) / 6, y: p1.y + (p2.y - p0.y) / 6 };
    const c2 = { x: p2.x - (p3.x - p1.x) / 6, y: p2.y - (p3.y - p1.y) / 6 };
    for (let k = 0; k < perSegment; k++) {
      const t = k / perSegment;
      const u = 1 - t;
      out.push({
        x: u * u * u * p1.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p2.x,
        y: u * u * u * p1.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p2.y,
      });
    }
  }
  return out;
}

/** The shapes drawn at `size` pixels, moved and scaled (in picture units) so that they and the rim fit. */
export function fittedShapes(size: number): { shapes: PortraitShape[]; rim: number } {
  const shapes = portraitShapes(size).filter((shape) => (shape.minSize ?? 0) <= size);
  const unitsPerPixel = PORTRAIT_SIZE / size;
  const rim = rimWidth(size) * unitsPerPixel;
  const margin = rim + 0.5 * unitsPerPixel;
  const outline = shapes.filter((s) => s.outline).flatMap((s) => sampleSmoothClosed(s.points));
  const minX = Math.min(...outline.map((p) => p.x));
  const maxX = Math.max(...outline.map((p) => p.x));
  const minY = Math.min(...outline.map((p) => p.y));
  const maxY = Math.max(...outline.map((p) => p.y));
  const scale = (PORTRAIT_SIZE - 2 * margin) / Math.max(maxX - minX, maxY - minY);
  const dx = (PORTRAIT_SIZE - (maxX - minX) * scale) / 2 - minX * scale;
  const dy = (PORTRAIT_SIZE - (maxY - minY) * scale) / 2 - minY * scale;
  const move = (p: Point) => ({ x: p.x * scale + dx, y: p.y * scale + dy });
  return {
    rim,
    shapes: shapes.map((shape) => ({
      ...shape,
      points: shape.points.map(move),
      fill: typeof shape.fill === 'string' ? shape.fill : { ...shape.fill, fromY: shape.fill.fromY * scale + dy, toY: shape.fill.toY * scale + dy },
    })),
  };
}

function number(value: number): string {
  return String(Math.round(value * 100) / 100);
}

/** The scalable icon (drawn as at 256 px). */
export function portraitSvg(): string {
  const { shapes, rim } = fittedShapes(PORTRAIT_SIZE);
  const gradients: string[] = [];
  const fillOf = (shape: PortraitShape) => {
    if (typeof shape.fill === 'string') return shape.fill;
    const id = `g${gradients.length}`;
    const g = shape.fill;
    gradients.push(
      `<linearGradient id="${id}" gradientUnits="userSpaceOnUse" x1="0" y1="${number(g.fromY)}" x2="0" y2="${number(g.toY)}">` +
        `<stop offset="0" stop-color="${g.from}"/><stop offset="1" stop-color="${g.to}"/></linearGradient>`,
    );
    return `url(#${id})`;
  };
  const paths = (list: PortraitShape[], attributes: (shape: PortraitShape) => string) =>
    list.map((shape) => `<path d="${smoothClosedPath(shape.points)}"${attributes(shape)}/>`);
  const body = paths(shapes, (shape) => ` fill="${fillOf(shape)}"`);
  const rimPaths = paths(shapes.filter((s) => s.outline), () => '');
  return [
    `<svg xmlns="http://www.w3.org/2000/svg" width="${PORTRAIT_SIZE}" height="${PORTRAIT_SIZE}" viewBox="0 0 ${PORTRAIT_SIZE} ${PORTRAIT_SIZE}">`,
    ...(gradients.length ? [`<defs>${gradients.join('')}</defs>`] : []),
    `<g fill="${PORTRAIT_COLOURS.rim}" stroke="${PORTRAIT_COLOURS.rim}" stroke-width="${number(rim * 2)}" stroke-linejoin="round">`,
    ...rimPaths,
    '</g>',
    ...body,
    '</svg>',
    '',
  ].join('\n');
}

type Rgb = [number, number, number];

function parseColour(hex: string): Rgb {
  return [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255) as Rgb;
}

function colourAt(fill: string | Gradient, y: number): Rgb {
  if (typeof fill === 'string') return parseColour(fill);
  const t = Math.max(0, Math.min(1, (y - fill.fromY) / (fill.toY - fill.fromY)));
  const a = parseColour(fill.from);
  const b = parseColour(fill.to);
  return [0, 1, 2].map((i) => a[i]! + (b[i]! - a[i]!) * t) as Rgb;
}

/**
 * Coverage of a closed polygon (pixel coordinates) grown by `grow` pixels, per pixel of a `size` square:
 * from the signed distance of the pixel's centre to the outline, one pixel of soft edge.
 */
function coverage(polygon: readonly Point[], size: number, grow: number): Float32Array {
  const out = new Float32Array(size * size);
  const cell = 4;
  const cells = Math.ceil(size / cell) + 1;
  const grid: number[][] = Array.from({ length: cells * cells }, () => []);
  const n = polygon.length;
  for (let i = 0; i < n; i++) {
    const a = polygon[i]!;
    const b = polygon[(i + 1) % n]!;
    const x0 = Math.max(0, Math.floor(Math.min(a.x, b.x) / cell));
    const x1 = Math.min(cells - 1, Math.floor(Math.max(a.x, b.x) / cell));
    const y0 = Math.max(0, Math.floor(Math.min(a.y, b.y) / cell));
    const y1 = Math.min(cells - 1, Math.floor(Math.max(a.y, b.y) / cell));
    for (let gy = y0; gy <= y1; gy++) for (let gx = x0; gx <= x1; gx++) grid[gy * cells + gx]!.push(i);
  }
  const reach = Math.ceil((grow + 1) / cell);
  // Only the polygon's bounding box (grown by the edge) can be covered.
  const margin = grow + 1;
  const xs = polygon.map((p) => p.x);
  const ys = polygon.map((p) => p.y);
  const left = Math.max(0, Math.floor(Math.min(...xs) - margin));
  const right = Math.min(size - 1, Math.ceil(Math.max(...xs) + margin));
  const top = Math.max(0, Math.floor(Math.min(...ys) - margin));
  const bottom = Math.min(size - 1, Math.ceil(Math.max(...ys) + margin));
  for (let y = top; y <= bottom; y++) {
    const py = y + 0.5;
    // Crossings of this row's centre line, for the inside test (even–odd).
    const crossings: number[] = [];
    for (let i = 0; i < n; i++) {
      const a = polygon[i]!;
      const b = polygon[(i + 1) % n]!;
      if ((a.y <= py) !== (b.y <= py)) crossings.push(a.x + ((py - a.y) / (b.y - a.y)) * (b.x - a.x));
    }
    crossings.sort((p, q) => p - q);
    let next = 0;
    let inside = false;
    for (let x = left; x <= right; x++) {
      const px = x + 0.5;
      while (next < crossings.length && crossings[next]! <= px) {
        inside = !inside;
        next++;
      }
      let distance = Infinity;
      const gx = Math.floor(px / cell);
      const gy = Math.floor(py / cell);
      for (let cy = Math.max(0, gy - reach); cy <= Math.min(cells - 1, gy + reach); cy++) {
        for (let cx = Math.max(0, gx - reach); cx <= Math.min(cells - 1, gx + reach); cx++) {
          for (const i of grid[cy * cells + cx]!) {
            const a = polygon[i]!;
            const b = polygon[(i + 1) % n]!;
            const dx = b.x - a.x;
            const dy = b.y - a.y;
            const t = Math.max(0, Math.min(1, ((px - a.x) * dx + (py - a.y) * dy) / (dx * dx + dy * dy || 1)));
            distance = Math.min(distance, Math.hypot(px - a.x - t * dx, py - a.y - t * dy));
          }
        }
      }
      const signed = inside ? -distance : distance;
      out[y * size + x] = Math.max(0, Math.min(1, grow - signed + 0.5));
    }
  }
  return out;
}

/** RGBA pixels of the portrait at `size` × `size`, straight alpha. */
export function portraitPixels(size: number): Uint8Array {
  const { shapes, rim } = fittedShapes(size);
  const toPixels = size / PORTRAIT_SIZE;
  const premultiplied = new Float32Array(size * size * 4);
  const paint = (alpha: Float32Array, colour: (y: number) => Rgb) => {
    for (let y = 0; y < size; y++) {
      const rgb = colour((y + 0.5) / toPixels);
      for (let x = 0; x < size; x++) {
        const a = alpha[y * size + x]!;
        if (a === 0) continue;
        const at = (y * size + x) * 4;
        for (let k = 0; k < 3; k++) premultiplied[at + k] = rgb[k]! * a + premultiplied[at + k]! * (1 - a);
        premultiplied[at + 3] = a + premultiplied[at + 3]! * (1 - a);
      }
    }
  };
  const polygons = shapes.map((shape) => sampleSmoothClosed(shape.points).map((p) => ({ x: p.x * toPixels, y: p.y * toPixels })));
  // The rim: the union of the outline shapes grown by its width.
  const rimAlpha = new Float32Array(size * size);
  shapes.forEach((shape, i) => {
    if (!shape.outline) return;
    const grown = coverage(polygons[i]!, size, rim * toPixels);
    for (let p = 0; p < grown.length; p++) rimAlpha[p] = Math.max(rimAlpha[p]!, grown[p]!);
  });
  paint(rimAlpha, () => parseColour(PORTRAIT_COLOURS.rim));
  shapes.forEach((shape, i) => paint(coverage(polygons[i]!, size, 0), (y) => colourAt(shape.fill, y)));
  const rgba = new Uint8Array(size * size * 4);
  for (let p = 0; p < size * size; p++) {
    const a = premultiplied[p * 4 + 3]!;
    rgba[p * 4 + 3] = Math.round(a * 255);
    for (let k = 0; k < 3; k++) rgba[p * 4 + k] = a > 0 ? Math.round(Math.min(1, premultiplied[p * 4 + k]! / a) * 255) : 0;
  }
  return rgba;
}

export function portraitPng(size: number): Uint8Array {
  return encodePng(size, size, portraitPixels(size));
}
