/**
 * Paints the drawings of one face into its canvas: the 1000-unit drawing area fills the canvas, each drawing
 * is placed by its translation, rotation and scale about its pivot, filled (closed outlines only) and
 * stroked, later drawings over earlier ones.
 */
import { EDITOR_UNITS, FACE_PIXELS } from './garmentFaces';
import type { EditorVector, GarmentObject } from './garmentCatalogue';
import { traceOutline, type PathSink } from './garmentOutline';

/** What the painter needs of a 2D canvas context (CanvasRenderingContext2D has it all). */
export interface PaintContext<Path> {
  fillStyle: unknown;
  strokeStyle: unknown;
  lineWidth: number;
  lineJoin: CanvasLineJoin;
  setTransform(a: number, b: number, c: number, d: number, e: number, f: number): void;
  save(): void;
  restore(): void;
  translate(x: number, y: number): void;
  rotate(radians: number): void;
  scale(x: number, y: number): void;
  fill(path: Path, rule: CanvasFillRule): void;
  stroke(path: Path): void;
}

/** Makes a path from SVG path data, or an empty one to trace into (Path2D). */
export type PathFactory<Path> = (data?: string) => Path & PathSink;

/** Pivots count from version 3 on. */
const PIVOT_VERSION = 3;

function finiteVector(value: EditorVector | undefined, fallback: EditorVector): EditorVector {
  return value && Number.isFinite(value.x) && Number.isFinite(value.y) ? value : fallback;
}

/** The pivot of a drawing: its `center` from version 3 on, else the drawing area's origin. */
export function drawingPivot(object: GarmentObject, version: number): EditorVector {
  return version >= PIVOT_VERSION ? finiteVector(object.center, { x: 0, y: 0 }) : { x: 0, y: 0 };
}

/** Drawings with fewer than two anchors are not drawn. */
export function isDrawn(object: GarmentObject): boolean {
  return object.points.length >= 2;
}

export function paintFace<Path>(
  context: PaintContext<Path>,
  objects: readonly GarmentObject[],
  version: number,
  makePath: PathFactory<Path>,
): void {
  const pixels = FACE_PIXELS / EDITOR_UNITS;
  context.setTransform(pixels, 0, 0, pixels, 0, 0);
  for (const object of objects) {
    if (!isDrawn(object)) continue;
    const pivot = drawingPivot(object, version);
    const position = object.position ?? { x: 0, y: 0 };
    const scale = object.scale ?? { x: 1, y: 1 };
    context.save();
    context.translate(position.x + pivot.x, position.y + pivot.y);
    context.rotate(((object.rotation ?? 0) * Math.PI) / 180);
    context.scale(scale.x, scale.y);
    context.translate(-pivot.x, -pivot.y);
    const path = makeOutline(object, makePath);
    if (object.fillEnabled === true && object.closed === true) {
      context.fillStyle = object.fill;
      context.fill(path, 'nonzero');
    }
    const width = object.strokeWidth ?? 0;
    if (object.strokeEnabled === true && width > 0) {
      context.strokeStyle = object.stroke;
      context.lineWidth = width;
      context.lineJoin = 'round';
      context.stroke(path);
    }
    context.restore();
  }
}

function makeOutline<Path>(object: GarmentObject, makePath: PathFactory<Path>): Path {
  if (typeof object.path === 'string') return makePath(object.path);
  const path = makePath();
  traceOutline(object.points, object.closed === true, path);
  return path;
}
