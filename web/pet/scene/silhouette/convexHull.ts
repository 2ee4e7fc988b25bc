/** A point of the projection grid (cells from the canvas's top-left, x to the right, y downwards). */
export interface GridPoint {
  x: number;
  y: number;
}

/** Twice the signed area of the triangle o, a, b: positive for a left turn. */
function cross(o: GridPoint, a: GridPoint, b: GridPoint): number {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

function chain(points: readonly GridPoint[]): GridPoint[] {
  const result: GridPoint[] = [];
  for (const point of points) {
    while (result.length >= 2 && cross(result[result.length - 2], result[result.length - 1], point) <= 0) result.pop();
    result.push(point);
  }
  result.pop();
  return result;
}

/**
 * Convex hull by the monotone chain: points on an edge are dropped, so collinear input gives two points and a
 * single (or repeated) point gives none.
 */
export function convexHull(points: readonly GridPoint[]): GridPoint[] {
  const sorted = [...points].sort((a, b) => a.x - b.x || a.y - b.y);
  // Repeats of one point would otherwise survive as a two-point hull of that point.
  const distinct = sorted.filter((point, i) => i === 0 || point.x !== sorted[i - 1].x || point.y !== sorted[i - 1].y);
  const lower = chain(distinct);
  const upper = chain(distinct.reverse());
  return lower.concat(upper);
}
