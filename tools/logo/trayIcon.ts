import { encodePng } from './pngEncoder';
import { markLayout, type Point } from './starOutline';

export const TRAY_SIZE = 64;
const OUTLINE_WIDTH = 4.2;
const EYE_WIDTH = 3.6;

function segmentDistance(p: Point, a: Point, b: Point): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const t = Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy)));
  return Math.hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

/** Distance to the lower half of a circle (a closed eye drawn as a smile-shaped arc). */
function lowerArcDistance(p: Point, centre: Point, radius: number): number {
  if (p.y >= centre.y) return Math.abs(Math.hypot(p.x - centre.x, p.y - centre.y) - radius);
  return Math.min(Math.hypot(p.x - centre.x + radius, p.y - centre.y), Math.hypot(p.x - centre.x - radius, p.y - centre.y));
}

/** Coverage of a stroke of width `width` at distance `distance` from its centre line, one pixel of soft edge. */
function coverage(distance: number, width: number): number {
  return Math.max(0, Math.min(1, width / 2 - distance + 0.5));
}

/** Alpha per pixel (0…1), row by row from the top: the head outline and two closed-eye arcs. */
export function trayAlpha(): Float64Array {
  const layout = markLayout({
    centre: { x: 32, y: 32.5 },
    radiusX: 32 - OUTLINE_WIDTH / 2 - 0.6,
    radiusY: 29.5 - OUTLINE_WIDTH / 2,
    eyeSpread: 18.5,
    eyeY: 33.5,
    eyeRadius: 5.2,
    samples: 360,
  });
  const alpha = new Float64Array(TRAY_SIZE * TRAY_SIZE);
  const { outline } = layout;
  for (let y = 0; y < TRAY_SIZE; y++) {
    for (let x = 0; x < TRAY_SIZE; x++) {
      const p = { x: x + 0.5, y: y + 0.5 };
      let edge = Infinity;
      for (let i = 0; i < outline.length; i++) edge = Math.min(edge, segmentDistance(p, outline[i]!, outline[(i + 1) % outline.length]!));
      const eyes = Math.min(...layout.eyes.map((eye) => lowerArcDistance(p, eye, layout.eyeRadius)));
      alpha[y * TRAY_SIZE + x] = Math.max(coverage(edge, OUTLINE_WIDTH), coverage(eyes, EYE_WIDTH));
    }
  }
  return alpha;
}

/** The tray's template image: every pixel white, the drawing in the alpha channel. */
export function trayIconPng(): Uint8Array {
  const alpha = trayAlpha();
  const rgba = new Uint8Array(TRAY_SIZE * TRAY_SIZE * 4);
  alpha.forEach((a, i) => rgba.set([255, 255, 255, Math.round(a * 255)], i * 4));
  return encodePng(TRAY_SIZE, TRAY_SIZE, rgba);
}
