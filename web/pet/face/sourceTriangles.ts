import type { BufferAttribute, BufferGeometry, InterleavedBufferAttribute } from 'three';
import { nearestBarycentric } from './triangleDistance';

type Attribute = BufferAttribute | InterleavedBufferAttribute;

export interface NearestPoint {
  /** Triangle number, in the geometry's order. */
  triangle: number;
  /** Barycentric coordinates of the nearest point in that triangle. */
  bary: [number, number, number];
  distance: number;
}

/** Slack on the pruning bound, so rounding can never skip the nearest triangle. */
const BOUND_SLACK = 1e-9;

/**
 * Every triangle of a geometry, as its three vertex indices and its three bind-pose positions (the geometry's
 * own frame, not skinned), with a bounding sphere each so that the nearest-point search can skip triangles that
 * cannot be nearer than the best found so far. The search gives the same answer as testing every triangle in
 * order: the nearest point, and on equal distances the first triangle.
 */
export class SourceTriangles {
  readonly count: number;
  /** Three vertex indices per triangle. */
  readonly indices: Uint32Array;
  /** Nine coordinates per triangle: corners a, b, c. */
  readonly positions: Float64Array;
  private readonly spheres: Float64Array;
  private readonly bary = [0, 0, 0];

  constructor(geometry: BufferGeometry) {
    const position = geometry.getAttribute('position') as Attribute | undefined;
    const vertexCount = position?.count ?? 0;
    const index = geometry.getIndex();
    const cornerCount = index ? index.count : vertexCount;
    this.count = Math.floor(cornerCount / 3);
    this.indices = new Uint32Array(this.count * 3);
    this.positions = new Float64Array(this.count * 9);
    this.spheres = new Float64Array(this.count * 4);
    for (let corner = 0; corner < this.count * 3; corner++) {
      const vertex = index ? index.getX(corner) : corner;
      this.indices[corner] = vertex;
      this.positions[corner * 3] = position!.getX(vertex);
      this.positions[corner * 3 + 1] = position!.getY(vertex);
      this.positions[corner * 3 + 2] = position!.getZ(vertex);
    }
    const p = this.positions;
    for (let t = 0; t < this.count; t++) {
      const o = t * 9;
      const cx = (p[o]! + p[o + 3]! + p[o + 6]!) / 3;
      const cy = (p[o + 1]! + p[o + 4]! + p[o + 7]!) / 3;
      const cz = (p[o + 2]! + p[o + 5]! + p[o + 8]!) / 3;
      let radius = 0;
      for (let k = 0; k < 3; k++) radius = Math.max(radius, Math.hypot(p[o + 3 * k]! - cx, p[o + 3 * k + 1]! - cy, p[o + 3 * k + 2]! - cz));
      this.spheres.set([cx, cy, cz, radius], t * 4);
    }
  }

  /**
   * The nearest point of the surface to (x, y, z), or null without triangles. `hint` (a triangle likely to be
   * near, such as the last answer for a neighbouring point) only speeds the search up.
   */
  nearest(x: number, y: number, z: number, hint = 0): NearestPoint | null {
    if (this.count === 0) return null;
    const spheres = this.spheres;
    let best = Math.min(Math.max(0, Math.floor(hint)), this.count - 1);
    let bestDistance = this.distanceTo(best, x, y, z);
    let bestBary: [number, number, number] = [this.bary[0]!, this.bary[1]!, this.bary[2]!];
    const start = best;
    for (let t = 0; t < this.count; t++) {
      if (t === start) continue;
      // Skip triangles whose bounding sphere lies farther away than the best distance so far.
      const s = t * 4;
      const dx = x - spheres[s]!;
      const dy = y - spheres[s + 1]!;
      const dz = z - spheres[s + 2]!;
      const reach = bestDistance + spheres[s + 3]! + BOUND_SLACK;
      if (dx * dx + dy * dy + dz * dz > reach * reach) continue;
      const distance = this.distanceTo(t, x, y, z);
      if (distance < bestDistance || (distance === bestDistance && t < best)) {
        best = t;
        bestDistance = distance;
        bestBary = [this.bary[0]!, this.bary[1]!, this.bary[2]!];
      }
    }
    return { triangle: best, bary: bestBary, distance: bestDistance };
  }

  /** Distance from the point to triangle t; leaves the nearest point's barycentric coordinates in `bary`. */
  distanceTo(t: number, x: number, y: number, z: number): number {
    const p = this.positions;
    const o = t * 9;
    const bary = this.bary;
    nearestBarycentric(x, y, z, p[o]!, p[o + 1]!, p[o + 2]!, p[o + 3]!, p[o + 4]!, p[o + 5]!, p[o + 6]!, p[o + 7]!, p[o + 8]!, bary);
    const [u, v, w] = bary as [number, number, number];
    const qx = u * p[o]! + v * p[o + 3]! + w * p[o + 6]!;
    const qy = u * p[o + 1]! + v * p[o + 4]! + w * p[o + 7]!;
    const qz = u * p[o + 2]! + v * p[o + 5]! + w * p[o + 8]!;
    const dx = x - qx;
    const dy = y - qy;
    const dz = z - qz;
    return Math.sqrt(dx * dx + dy * dy + dz * dz);
  }
}

/** Four skin influences of a point. */
export interface SkinInfluences {
  joints: [number, number, number, number];
  weights: [number, number, number, number];
}

/**
 * The skin of a point inside a triangle: every corner's four influences weighted by its (non-negative)
 * barycentric coordinate, summed per joint; the four strongest joints kept and normalised, the rest of the four
 * slots filled with joint 0 at weight 0.
 */
export function transferredSkin(
  corners: ArrayLike<number>,
  bary: ArrayLike<number>,
  skinIndex: Attribute,
  skinWeight: Attribute,
): SkinInfluences {
  const sums = new Map<number, number>();
  for (let j = 0; j < 3; j++) {
    const share = Math.max(0, bary[j]!);
    const vertex = corners[j]!;
    for (let k = 0; k < 4; k++) {
      const joint = skinIndex.getComponent(vertex, k);
      sums.set(joint, (sums.get(joint) ?? 0) + skinWeight.getComponent(vertex, k) * share);
    }
  }
  const strongest = [...sums].sort((a, b) => b[1] - a[1]).slice(0, 4);
  const total = strongest.reduce((sum, [, weight]) => sum + weight, 0);
  const joints: [number, number, number, number] = [0, 0, 0, 0];
  const weights: [number, number, number, number] = [0, 0, 0, 0];
  strongest.forEach(([joint, weight], k) => {
    joints[k] = joint;
    weights[k] = total > 0 ? weight / total : 0;
  });
  return { joints, weights };
}
