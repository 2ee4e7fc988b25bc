import { Vector3 } from 'three';

/** Bone name → weight; the builder keeps the four largest and renormalises. */
export type Influences = Readonly<Record<string, number>>;

export type WeightField = (position: Vector3) => Influences;

export interface BuiltMesh {
  readonly name: string;
  readonly positions: Float32Array;
  readonly normals: Float32Array;
  /** Four joint names per vertex ('' for unused slots) with their weights. */
  readonly joints: readonly (readonly [string, string, string, string])[];
  readonly weights: Float32Array;
  readonly indices: Uint32Array;
}

export interface GridOptions {
  /** Columns form a closed loop (a tube) instead of an open sheet. */
  readonly wrap: boolean;
  /** The last row joins the first (a torus). */
  readonly closedRows?: boolean;
  /** Close the first row with a fan around this point. */
  readonly capStart?: Vector3;
  /** Close the last row with a fan around this point. */
  readonly capEnd?: Vector3;
}

/**
 * Collects skinned triangles. Grids follow one orientation rule: rows advance along a direction T and
 * the points of a row turn counter-clockwise about T (seen from its tip), which makes the faces point
 * outwards; every part builder lays out its rows that way.
 */
export class MeshBuilder {
  private readonly positions: number[] = [];
  private readonly influences: [string, number][][] = [];
  private readonly indices: number[] = [];

  constructor(readonly name: string) {}

  get vertexCount(): number {
    return this.positions.length / 3;
  }

  get triangleCount(): number {
    return this.indices.length / 3;
  }

  addVertex(position: Vector3, influences: Influences): number {
    this.positions.push(position.x, position.y, position.z);
    const kept = Object.entries(influences)
      .filter(([, weight]) => weight > 1e-4)
      .sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1))
      .slice(0, 4);
    const total = kept.reduce((sum, [, weight]) => sum + weight, 0);
    if (total <= 0) throw new Error(`${this.name}: vertex without bone influence`);
    this.influences.push(kept.map(([bone, weight]) => [bone, weight / total]));
    return this.vertexCount - 1;
  }

  addTriangle(a: number, b: number, c: number): void {
    this.indices.push(a, b, c);
  }

  /** Adds rows of points as one surface; returns the vertex indices row by row. */
  addGrid(rows: readonly (readonly Vector3[])[], field: WeightField, options: GridOptions): number[][] {
    const ids = rows.map((row) => row.map((point) => this.addVertex(point, field(point))));
    const columns = rows[0]!.length;
    const spans = options.wrap ? columns : columns - 1;
    const bands = options.closedRows ? ids.length : ids.length - 1;
    for (let i = 0; i < bands; i++) {
      const next = (i + 1) % ids.length;
      for (let j = 0; j < spans; j++) {
        const j1 = (j + 1) % columns;
        const a = ids[i]![j]!;
        const c = ids[i]![j1]!;
        const b = ids[next]![j]!;
        const d = ids[next]![j1]!;
        this.addTriangle(a, c, b);
        this.addTriangle(c, d, b);
      }
    }
    if (options.capStart) {
      const pole = this.addVertex(options.capStart, field(options.capStart));
      const first = ids[0]!;
      for (let j = 0; j < spans; j++) this.addTriangle(pole, first[(j + 1) % columns]!, first[j]!);
    }
    if (options.capEnd) {
      const pole = this.addVertex(options.capEnd, field(options.capEnd));
      const last = ids[ids.length - 1]!;
      for (let j = 0; j < spans; j++) this.addTriangle(pole, last[j]!, last[(j + 1) % columns]!);
    }
    return ids;
  }

  /** Joins two rows of existing vertices (same length) with quads, in the grid's orientation. */
  addStrip(upper: readonly number[], lower: readonly number[], wrap: boolean): void {
    const columns = upper.length;
    const spans = wrap ? columns : columns - 1;
    for (let j = 0; j < spans; j++) {
      const j1 = (j + 1) % columns;
      this.addTriangle(upper[j]!, upper[j1]!, lower[j]!);
      this.addTriangle(upper[j1]!, lower[j1]!, lower[j]!);
    }
  }

  build(): BuiltMesh {
    const count = this.vertexCount;
    const normals = smoothNormals(this.positions, this.indices);
    const joints: [string, string, string, string][] = [];
    const weights = new Float32Array(count * 4);
    this.influences.forEach((list, vertex) => {
      const names: [string, string, string, string] = ['', '', '', ''];
      list.forEach(([bone, weight], slot) => {
        names[slot] = bone;
        weights[vertex * 4 + slot] = weight;
      });
      joints.push(names);
    });
    return {
      name: this.name,
      positions: Float32Array.from(this.positions),
      normals,
      joints,
      weights,
      indices: Uint32Array.from(this.indices),
    };
  }
}

/** Area-weighted vertex normals over shared vertices. */
function smoothNormals(positions: readonly number[], indices: readonly number[]): Float32Array {
  const sums = new Float64Array(positions.length);
  const a = new Vector3();
  const b = new Vector3();
  const c = new Vector3();
  for (let t = 0; t < indices.length; t += 3) {
    const ia = indices[t]!;
    const ib = indices[t + 1]!;
    const ic = indices[t + 2]!;
    a.fromArray(positions, ia * 3);
    b.fromArray(positions, ib * 3).sub(a);
    c.fromArray(positions, ic * 3).sub(a);
    const n = b.cross(c);
    for (const index of [ia, ib, ic]) {
      sums[index * 3] += n.x;
      sums[index * 3 + 1] += n.y;
      sums[index * 3 + 2] += n.z;
    }
  }
  const normals = new Float32Array(positions.length);
  for (let v = 0; v < positions.length; v += 3) {
    const length = Math.hypot(sums[v]!, sums[v + 1]!, sums[v + 2]!);
    if (length > 0) {
      normals[v] = sums[v]! / length;
      normals[v + 1] = sums[v + 1]! / length;
      normals[v + 2] = sums[v + 2]! / length;
    } else {
      normals[v + 1] = 1;
    }
  }
  return normals;
}
