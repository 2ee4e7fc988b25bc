/**
 * A stand-in for the 2D canvas in Node: fills convex polygons with exact area coverage per cell and blends
 * them as the canvas does (opaque black, source-over), so alpha = covered share × 255.
 */
import type { GridPoint } from '../silhouette/convexHull';
import type { CoverageSurface } from '../silhouette/coverageSurface';

const COLUMNS = 40;
const ROWS = 56;

function clip(polygon: GridPoint[], inside: (p: GridPoint) => boolean, cut: (a: GridPoint, b: GridPoint) => GridPoint): GridPoint[] {
  const result: GridPoint[] = [];
  polygon.forEach((current, i) => {
    const previous = polygon[(i + polygon.length - 1) % polygon.length];
    if (inside(current)) {
      if (!inside(previous)) result.push(cut(previous, current));
      result.push(current);
    } else if (inside(previous)) {
      result.push(cut(previous, current));
    }
  });
  return result;
}

const atX = (x: number) => (a: GridPoint, b: GridPoint): GridPoint => ({ x, y: a.y + ((b.y - a.y) * (x - a.x)) / (b.x - a.x) });
const atY = (y: number) => (a: GridPoint, b: GridPoint): GridPoint => ({ x: a.x + ((b.x - a.x) * (y - a.y)) / (b.y - a.y), y });

function area(polygon: GridPoint[]): number {
  let sum = 0;
  polygon.forEach((p, i) => {
    const q = polygon[(i + 1) % polygon.length];
    sum += p.x * q.y - q.x * p.y;
  });
  return Math.abs(sum) / 2;
}

/** Share of the unit cell (column, row) covered by a convex polygon. */
export function cellCoverage(polygon: readonly GridPoint[], column: number, row: number): number {
  let piece = [...polygon];
  piece = clip(piece, (p) => p.x >= column, atX(column));
  piece = clip(piece, (p) => p.x <= column + 1, atX(column + 1));
  piece = clip(piece, (p) => p.y >= row, atY(row));
  piece = clip(piece, (p) => p.y <= row + 1, atY(row + 1));
  return piece.length >= 3 ? area(piece) : 0;
}

export class AreaCoverageSurface implements CoverageSurface {
  readonly alpha = new Float64Array(COLUMNS * ROWS);
  readonly filled: GridPoint[][] = [];

  clear(): void {
    this.alpha.fill(0);
    this.filled.length = 0;
  }

  fillPolygon(points: readonly GridPoint[]): void {
    this.filled.push([...points]);
    const xs = points.map((p) => p.x);
    const ys = points.map((p) => p.y);
    const left = Math.max(0, Math.floor(Math.min(...xs)));
    const right = Math.min(COLUMNS - 1, Math.floor(Math.max(...xs)));
    const top = Math.max(0, Math.floor(Math.min(...ys)));
    const bottom = Math.min(ROWS - 1, Math.floor(Math.max(...ys)));
    for (let row = top; row <= bottom; row++) {
      for (let column = left; column <= right; column++) {
        const cover = cellCoverage(points, column, row);
        const i = row * COLUMNS + column;
        this.alpha[i] += (1 - this.alpha[i]) * cover;
      }
    }
  }

  coverage(): Uint8Array {
    return Uint8Array.from(this.alpha, (a) => Math.round(a * 255));
  }
}
