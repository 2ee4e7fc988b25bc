import { Vector3, type BufferAttribute, type BufferGeometry } from 'three';

export interface SurfacePart {
  readonly name: string;
  readonly geometry: BufferGeometry;
  /** Vertex positions to use instead of the geometry's (a posed copy). */
  readonly positions?: ArrayLike<number>;
}

export interface ViewCell {
  name: string;
  depth: number;
  point: Vector3;
}

/**
 * What an orthographic view along `direction` sees first in each cell of a grid over the plane across it: a
 * small depth-buffer rasteriser, much faster than casting a ray per cell. `across` and `up` span the grid,
 * cells `step` apart, centred on the origin.
 */
export function viewCells(parts: readonly SurfacePart[], direction: Vector3, up: Vector3, step: number): Map<string, ViewCell> {
  const forward = direction.clone().normalize();
  const across = up.clone().cross(forward).normalize();
  const upward = forward.clone().cross(across).normalize();
  const cells = new Map<string, ViewCell>();
  const a = new Vector3();
  const b = new Vector3();
  const c = new Vector3();
  const point = new Vector3();
  for (const part of parts) {
    const source = part.positions ?? (part.geometry.getAttribute('position') as BufferAttribute).array;
    const index = part.geometry.index!;
    for (let t = 0; t < index.count; t += 3) {
      a.fromArray(source, 3 * index.getX(t));
      b.fromArray(source, 3 * index.getX(t + 1));
      c.fromArray(source, 3 * index.getX(t + 2));
      const pa = [a.dot(across), a.dot(upward), a.dot(forward)];
      const pb = [b.dot(across), b.dot(upward), b.dot(forward)];
      const pc = [c.dot(across), c.dot(upward), c.dot(forward)];
      const area = (pb[0]! - pa[0]!) * (pc[1]! - pa[1]!) - (pc[0]! - pa[0]!) * (pb[1]! - pa[1]!);
      if (Math.abs(area) < 1e-12) continue;
      const minI = Math.ceil(Math.min(pa[0]!, pb[0]!, pc[0]!) / step);
      const maxI = Math.floor(Math.max(pa[0]!, pb[0]!, pc[0]!) / step);
      const minJ = Math.ceil(Math.min(pa[1]!, pb[1]!, pc[1]!) / step);
      const maxJ = Math.floor(Math.max(pa[1]!, pb[1]!, pc[1]!) / step);
      for (let i = minI; i <= maxI; i++) {
        for (let j = minJ; j <= maxJ; j++) {
          const x = i * step;
          const y = j * step;
          const wb = ((x - pa[0]!) * (pc[1]! - pa[1]!) - (pc[0]! - pa[0]!) * (y - pa[1]!)) / area;
          const wc = ((pb[0]! - pa[0]!) * (y - pa[1]!) - (x - pa[0]!) * (pb[1]! - pa[1]!)) / area;
          const wa = 1 - wb - wc;
          if (wa < 0 || wb < 0 || wc < 0) continue;
          const depth = wa * pa[2]! + wb * pb[2]! + wc * pc[2]!;
          const key = `${i},${j}`;
          const seen = cells.get(key);
          if (seen && seen.depth <= depth) continue;
          point.set(0, 0, 0).addScaledVector(a, wa).addScaledVector(b, wb).addScaledVector(c, wc);
          cells.set(key, { name: part.name, depth, point: point.clone() });
        }
      }
    }
  }
  return cells;
}
