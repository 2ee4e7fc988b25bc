/**
 * The character's head seen from the front, as flat shapes: the dark mass of dreadlocks with blunt ends
 * standing out all round, the side locks and the fringe over a tan face, the amber eyes under heavy dark
 * lids and brows, the yellow clip in the fringe. The application icon and the tray image draw it; a light
 * rim round the whole silhouette keeps it apart from a dark panel or menu, and the dark hair from a light
 * one.
 *
 * Units: a 256 × 256 picture, y downwards. Shapes are closed loops of control points, drawn as smooth
 * closed curves (Catmull–Rom) in painting order.
 */
import type { Point } from './starOutline';

export interface Gradient {
  /** Colour at `fromY` and at `toY` (vertical, clamped beyond). */
  readonly from: string;
  readonly to: string;
  readonly fromY: number;
  readonly toY: number;
}

export interface PortraitShape {
  readonly name: string;
  readonly points: readonly Point[];
  readonly fill: string | Gradient;
  /** Part of the silhouette the rim goes round. */
  readonly outline: boolean;
  /** Left out below this picture size in pixels (details that would only blur). */
  readonly minSize?: number;
}

export const PORTRAIT_SIZE = 256;

export const PORTRAIT_COLOURS = {
  rim: '#fff6ea',
  hair: '#3b2b27',
  sheen: '#4b3731',
  face: { from: '#f1d5b8', to: '#c88d63' },
  ink: '#231916',
  iris: '#f7a91e',
  irisRim: '#d2740f',
  highlight: '#f3eef6',
  clip: '#f5c52e',
} as const;

const TAU = Math.PI * 2;
const degrees = (d: number) => (d / 180) * Math.PI;

function ellipse(cx: number, cy: number, rx: number, ry: number, count = 24): Point[] {
  return Array.from({ length: count }, (_, i) => {
    const a = (i / count) * TAU;
    return { x: cx + rx * Math.cos(a), y: cy + ry * Math.sin(a) };
  });
}

/** A blunt dread end: full height at its centre angle, rounded off over `width` radians either side. */
function dreadEnd(offset: number, width: number): number {
  const t = Math.abs(offset) / width;
  return t >= 1 ? 0 : Math.pow(Math.cos((t * Math.PI) / 2), 0.7);
}

/** The hair mass: an ellipse with dread ends standing out (angles from straight up, clockwise). */
function hairMass(): Point[] {
  const centre = { x: 128, y: 116 };
  const ends = [-146, -116, -86, -56, -24, 24, 56, 86, 116, 146].map(degrees);
  const width = degrees(10.5);
  const count = 160;
  return Array.from({ length: count }, (_, i) => {
    const angle = (i / count) * TAU;
    const signed = angle > Math.PI ? angle - TAU : angle;
    const lift = Math.max(...ends.map((end) => dreadEnd(signed - end, width)));
    const radius = 1 + (28 / 88) * lift;
    return { x: centre.x + 92 * radius * Math.sin(angle), y: centre.y - 84 * radius * Math.cos(angle) };
  });
}

/**
 * A lock of hair along a centre line (through `path`), `startWidth` wide at its root narrowing to
 * `endWidth`, with a rounded tip.
 */
function strand(path: readonly Point[], startWidth: number, endWidth: number, samples = 10): Point[] {
  const along: Point[] = [];
  for (let i = 0; i <= samples; i++) {
    const t = (i / samples) * (path.length - 1);
    const k = Math.min(path.length - 2, Math.floor(t));
    const f = t - k;
    const a = path[k]!;
    const b = path[k + 1]!;
    along.push({ x: a.x + (b.x - a.x) * f, y: a.y + (b.y - a.y) * f });
  }
  const left: Point[] = [];
  const right: Point[] = [];
  along.forEach((p, i) => {
    const before = along[Math.max(0, i - 1)]!;
    const after = along[Math.min(along.length - 1, i + 1)]!;
    const dx = after.x - before.x;
    const dy = after.y - before.y;
    const length = Math.hypot(dx, dy) || 1;
    const half = (startWidth + (endWidth - startWidth) * (i / samples)) / 2;
    left.push({ x: p.x - (dy / length) * half, y: p.y + (dx / length) * half });
    right.push({ x: p.x + (dy / length) * half, y: p.y - (dx / length) * half });
  });
  const end = along[along.length - 1]!;
  const before = along[along.length - 2]!;
  const length = Math.hypot(end.x - before.x, end.y - before.y) || 1;
  const tip = { x: end.x + ((end.x - before.x) / length) * endWidth * 0.5, y: end.y + ((end.y - before.y) / length) * endWidth * 0.5 };
  return [...left, tip, ...right.reverse()];
}

const mirror = (points: readonly Point[]): Point[] => points.map((p) => ({ x: PORTRAIT_SIZE - p.x, y: p.y })).reverse();

/** The dark lid over an eye: a crescent along the eye's top, thickest at the middle, with a flick outwards. */
function lid(cx: number, cy: number, rx: number, ry: number, outward: 1 | -1): Point[] {
  const outer: Point[] = [];
  const inner: Point[] = [];
  const steps = 10;
  for (let i = 0; i <= steps; i++) {
    const a = degrees(195 + (150 * i) / steps);
    const thickness = 4 + 6 * Math.sin((Math.PI * i) / steps);
    outer.push({ x: cx + (rx + 2) * Math.cos(a), y: cy + (ry + 1 + thickness) * Math.sin(a) });
    inner.push({ x: cx + (rx - 1) * Math.cos(a), y: cy + (ry - 2) * Math.sin(a) });
  }
  const flickRoot = outward > 0 ? outer[outer.length - 1]! : outer[0]!;
  const flick = { x: flickRoot.x + outward * 9, y: flickRoot.y + 7 };
  return outward > 0 ? [...outer, flick, ...inner.reverse()] : [flick, ...outer, ...inner.reverse()];
}

function rotatedRectangle(cx: number, cy: number, width: number, height: number, angle: number): Point[] {
  const cos = Math.cos(degrees(angle));
  const sin = Math.sin(degrees(angle));
  return ellipse(0, 0, width / 2, height / 2, 16).map((p) => ({ x: cx + p.x * cos - p.y * sin, y: cy + p.x * sin + p.y * cos }));
}

/** Lighter strands on the hair mass, from the crown towards the dread ends: the locks' texture. */
function sheenStrands(): Point[][] {
  const crown = { x: 128, y: 108 };
  return [-116, -86, -56, -24, 24, 56, 86, 116].map((d) => {
    const a = degrees(d);
    const along = (r: number) => ({ x: crown.x + 92 * r * Math.sin(a), y: crown.y - 84 * r * Math.cos(a) });
    return strand([along(0.62), along(0.9), along(1.16)], 9, 5, 6);
  });
}

const EYE_AT_FULL_SIZE = { dx: 38, y: 167, rx: 18, ry: 15 };

/**
 * Every shape of the portrait, in painting order, for a picture of `size` pixels: at tray sizes the eyes
 * are drawn larger, as the one feature that must still read there.
 */
export function portraitShapes(size = PORTRAIT_SIZE): PortraitShape[] {
  const c = PORTRAIT_COLOURS;
  const eyeScale = size <= 24 ? 1.3 : 1;
  const EYE = { ...EYE_AT_FULL_SIZE, rx: EYE_AT_FULL_SIZE.rx * eyeScale, ry: EYE_AT_FULL_SIZE.ry * eyeScale };
  const face: Gradient = { ...c.face, fromY: 110, toY: 214 };
  const leftSideLock = strand([{ x: 66, y: 104 }, { x: 50, y: 152 }, { x: 54, y: 204 }], 34, 12);
  const fringe = [
    strand([{ x: 128, y: 70 }, { x: 125, y: 112 }, { x: 128, y: 155 }], 38, 10),
    strand([{ x: 101, y: 72 }, { x: 93, y: 108 }, { x: 88, y: 140 }], 36, 10),
    strand([{ x: 78, y: 80 }, { x: 69, y: 112 }, { x: 67, y: 146 }], 32, 10),
  ];
  const leftEye = { x: 128 - EYE.dx, y: EYE.y };
  const shapes: PortraitShape[] = [
    { name: 'hair', points: hairMass(), fill: c.hair, outline: true },
    ...sheenStrands().map((points, i) => ({ name: `sheen ${i}`, points, fill: c.sheen, outline: false, minSize: 64 })),
    { name: 'face', points: ellipse(128, 150, 75, 66, 32), fill: face, outline: true },
    { name: 'hairline', points: ellipse(128, 90, 82, 28, 24), fill: c.hair, outline: false },
    { name: 'left side lock', points: leftSideLock, fill: c.hair, outline: true },
    { name: 'right side lock', points: mirror(leftSideLock), fill: c.hair, outline: true },
    { name: 'left brow', points: strand([{ x: 74, y: 139 }, { x: 108, y: 146 }], 8, 6, 4), fill: c.ink, outline: false, minSize: 32 },
    { name: 'right brow', points: mirror(strand([{ x: 74, y: 139 }, { x: 108, y: 146 }], 8, 6, 4)), fill: c.ink, outline: false, minSize: 32 },
  ];
  for (const [side, centre] of [['left', leftEye], ['right', { x: 128 + EYE.dx, y: EYE.y }]] as const) {
    const outward = side === 'left' ? -1 : 1;
    shapes.push(
      { name: `${side} eye rim`, points: ellipse(centre.x, centre.y, EYE.rx + 2.5, EYE.ry + 2.5), fill: c.irisRim, outline: false, minSize: 48 },
      { name: `${side} eye`, points: ellipse(centre.x, centre.y, EYE.rx, EYE.ry), fill: c.iris, outline: false },
      { name: `${side} eye light`, points: ellipse(centre.x + outward * 2, centre.y + 1, 6.5, 6.5, 16), fill: c.highlight, outline: false, minSize: 32 },
      { name: `${side} lid`, points: lid(centre.x, centre.y, EYE.rx, EYE.ry, outward), fill: c.ink, outline: false },
    );
  }
  fringe.forEach((points, i) => {
    shapes.push({ name: `fringe ${i}`, points, fill: c.hair, outline: false });
    if (i > 0) shapes.push({ name: `fringe ${i} mirrored`, points: mirror(points), fill: c.hair, outline: false });
  });
  shapes.push(
    { name: 'clip', points: rotatedRectangle(163, 104, 10, 27, -18), fill: c.clip, outline: false, minSize: 22 },
    { name: 'mouth', points: strand([{ x: 121, y: 203 }, { x: 128, y: 199 }, { x: 135, y: 203 }], 3.5, 3, 6), fill: c.ink, outline: false, minSize: 64 },
  );
  return shapes;
}
