import { markLayout, type Point } from './starOutline';

export const BRAND_WIDTH = 826;
export const BRAND_HEIGHT = 703;
export const BRAND_STROKE = 46;
export const BRAND_EYE_RADIUS = 72;
export const BRAND_EYES: readonly [Point, Point] = [
  { x: 289.276, y: 368.17 },
  { x: 525.276, y: 368.17 },
];

/** The brand mark's geometry: the star centred between the eyes, filling the picture inside the stroke. */
export function brandLayout(samples = 120) {
  const half = BRAND_STROKE / 2;
  const centreX = (BRAND_EYES[0].x + BRAND_EYES[1].x) / 2;
  return markLayout({
    centre: { x: centreX, y: BRAND_HEIGHT / 2 },
    radiusX: Math.min(centreX, BRAND_WIDTH - centreX) - half - 1,
    radiusY: BRAND_HEIGHT / 2 - half - 1,
    eyeSpread: BRAND_EYES[1].x - BRAND_EYES[0].x,
    eyeY: BRAND_EYES[0].y,
    eyeRadius: BRAND_EYE_RADIUS,
    samples,
  });
}

function number(value: number): string {
  return String(Math.round(value * 1000) / 1000);
}

/** A smooth closed path through the points (Catmull–Rom turned into cubic Bézier segments). */
export function smoothClosedPath(points: readonly Point[]): string {
  const n = points.length;
  const at = (i: number) => points[((i % n) + n) % n]!;
  const parts = [`M${number(at(0).x)} ${number(at(0).y)}`];
  for (let i = 0; i < n; i++) {
    const p0 = at(i - 1);
    const p1 = at(i);
    const p2 = at(i + 1);
    const p3 = at(i + 2);
    const c1 = { x: p1.x + (p2.x - p0.x) / 6, y: p1.y + (p2.y - p0.y) / 6 };
    const c2 = { x: p2.x - (p3.x - p1.x) / 6, y: p2.y - (p3.y - p1.y) / 6 };
    parts.push(`C${number(c1.x)} ${number(c1.y)} ${number(c2.x)} ${number(c2.y)} ${number(p2.x)} ${number(p2.y)}`);
  }
  return parts.join('') + 'Z';
}

/** Half-disc with its flat side up: from the left end along the lower half to the right end. */
function halfDisc(centre: Point, radius: number): string {
  return `M${number(centre.x - radius)} ${number(centre.y)}A${radius} ${radius} 0 0 0 ${number(centre.x + radius)} ${number(centre.y)}Z`;
}

/** "brand-mark.svg": the black outline of the spiky head with two half-closed eyes. */
export function brandMarkSvg(): string {
  const layout = brandLayout();
  return [
    `<svg xmlns="http://www.w3.org/2000/svg" width="${BRAND_WIDTH}" height="${BRAND_HEIGHT}" viewBox="0 0 ${BRAND_WIDTH} ${BRAND_HEIGHT}">`,
    `<path d="${smoothClosedPath(layout.outline)}" fill="none" stroke="#000" stroke-width="${BRAND_STROKE}" stroke-linejoin="round"/>`,
    ...layout.eyes.map((eye) => `<path d="${halfDisc(eye, layout.eyeRadius)}" fill="#000"/>`),
    '</svg>',
    '',
  ].join('\n');
}
