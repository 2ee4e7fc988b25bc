/**
 * Faces that need no canvas of their own. A face without drawings is transparent; a face whose only drawing
 * is an opaque rectangle over the whole drawing area is one colour everywhere the face paints. Both look
 * the same from a 1 × 1 texture as from a 1024 × 1024 canvas, at a tiny fraction of the memory.
 */
import { EDITOR_UNITS } from './garmentFaces';
import { isDrawn } from './facePainter';
import type { GarmentObject } from './garmentCatalogue';

export type FaceContent = { kind: 'empty' } | { kind: 'solid'; colour: string } | { kind: 'painted' };

/** Placed as drawn: then the pivot does not matter either. */
function untransformed(object: GarmentObject): boolean {
  const position = object.position ?? { x: 0, y: 0 };
  const scale = object.scale ?? { x: 1, y: 1 };
  return position.x === 0 && position.y === 0 && scale.x === 1 && scale.y === 1 && (object.rotation ?? 0) === 0;
}

/** Four straight corners of an axis-aligned rectangle that contains the whole drawing area. */
function coversArea(object: GarmentObject): boolean {
  const points = object.points;
  if (points.length !== 4 || typeof object.path === 'string') return false;
  const straight = points.every((point) => [point.in, point.out].every((handle) => !handle || (handle.x === 0 && handle.y === 0)));
  const xs = new Set(points.map((point) => point.x));
  const ys = new Set(points.map((point) => point.y));
  if (!straight || xs.size !== 2 || ys.size !== 2) return false;
  // Each corner combination once: a rectangle, not a bow tie folded onto two corners.
  const corners = new Set(points.map((point) => `${point.x},${point.y}`));
  return corners.size === 4 && Math.min(...xs) <= 0 && Math.max(...xs) >= EDITOR_UNITS && Math.min(...ys) <= 0 && Math.max(...ys) >= EDITOR_UNITS;
}

export function faceContent(objects: readonly GarmentObject[]): FaceContent {
  const drawn = objects.filter(isDrawn);
  if (drawn.length === 0) return { kind: 'empty' };
  const [only] = drawn;
  const stroked = only!.strokeEnabled === true && (only!.strokeWidth ?? 0) > 0;
  if (drawn.length === 1 && only!.closed === true && only!.fillEnabled === true && !stroked && untransformed(only!) && coversArea(only!)) {
    return { kind: 'solid', colour: only!.fill };
  }
  return { kind: 'painted' };
}
