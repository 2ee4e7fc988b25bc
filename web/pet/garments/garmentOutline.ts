/**
 * The outline of a drawing built from its anchors: a move to the first anchor, a cubic Bézier segment to
 * each following anchor (and back to the first when closed) with the handles as control points, then a
 * close. Traced into anything with the path methods of the 2D canvas (Path2D), or written as SVG path data.
 */
import type { EditorVector, GarmentPoint } from './garmentCatalogue';

export interface PathSink {
  moveTo(x: number, y: number): void;
  bezierCurveTo(cp1x: number, cp1y: number, cp2x: number, cp2y: number, x: number, y: number): void;
  closePath(): void;
}

const NO_HANDLE: EditorVector = { x: 0, y: 0 };

export function traceOutline(points: readonly GarmentPoint[], closed: boolean, sink: PathSink): void {
  if (points.length === 0) return;
  const first = points[0]!;
  sink.moveTo(first.x, first.y);
  const segment = (from: GarmentPoint, to: GarmentPoint): void => {
    const out = from.out ?? NO_HANDLE;
    const into = to.in ?? NO_HANDLE;
    sink.bezierCurveTo(from.x + out.x, from.y + out.y, to.x + into.x, to.y + into.y, to.x, to.y);
  };
  for (let i = 1; i < points.length; i++) segment(points[i - 1]!, points[i]!);
  if (closed) {
    segment(points[points.length - 1]!, first);
    sink.closePath();
  }
}

/** Numbers in their shortest decimal form. */
function number(value: number): string {
  return Object.is(value, -0) ? '0' : String(value);
}

/** The SVG path data of the outline: "M x y", " C …" per segment, " Z" when closed. */
export function pathDataFromPoints(points: readonly GarmentPoint[], closed: boolean): string {
  const parts: string[] = [];
  traceOutline(points, closed, {
    moveTo: (x, y) => parts.push(`M${number(x)} ${number(y)}`),
    bezierCurveTo: (...values) => parts.push(` C${values.map(number).join(' ')}`),
    closePath: () => parts.push(' Z'),
  });
  return parts.join('');
}
