import { BufferGeometry, Float32BufferAttribute, Uint16BufferAttribute } from 'three';
import { describe, expect, it } from 'vitest';
import { SourceTriangles, transferredSkin } from './sourceTriangles';

/** Two triangles sharing the edge from (0, 0, 0) to (1, 0, 0); the first lies in z = 0, the second folds up. */
function fold(): BufferGeometry {
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new Float32BufferAttribute([0, 0, 0, 1, 0, 0, 0, 1, 0, 0, -1, 1], 3));
  geometry.setIndex([0, 1, 2, 1, 0, 3]);
  return geometry;
}

describe('nearest point on the head surface', () => {
  const triangles = new SourceTriangles(fold());

  it.each<[string, [number, number, number], number, [number, number, number], number]>([
    ['above the first triangle', [0.2, 0.2, 0.3], 0, [0.6, 0.2, 0.2], 0.3],
    ['beyond its corner (0, 1, 0)', [-1, 2, 0], 0, [0, 0, 1], Math.SQRT2],
    ['on the shared edge: equally near both, the first wins', [0.5, 0, 0], 0, [0.5, 0.5, 0], 0],
    ['in front of the folded triangle', [0.3, -0.4 + 0.2 * Math.SQRT1_2, 0.4 + 0.2 * Math.SQRT1_2], 1, [0.3, 0.3, 0.4], 0.2],
  ])('%s', (_name, [x, y, z], triangle, bary, distance) => {
    for (const hint of [0, 1]) {
      const found = triangles.nearest(x, y, z, hint)!;
      expect(found.triangle).toBe(triangle);
      expect(found.distance).toBeCloseTo(distance, 9);
      found.bary.forEach((value, k) => expect(value).toBeCloseTo(bary[k]!, 9));
    }
  });

  it('finds nothing on a geometry without triangles', () => {
    expect(new SourceTriangles(new BufferGeometry()).nearest(0, 0, 0)).toBeNull();
  });

  it('reads corners from the index, or from consecutive vertices without one', () => {
    expect(Array.from(triangles.indices)).toEqual([0, 1, 2, 1, 0, 3]);
    const loose = fold().toNonIndexed();
    expect(Array.from(new SourceTriangles(loose).indices)).toEqual([0, 1, 2, 3, 4, 5]);
  });
});

describe('skin taken over from a triangle', () => {
  // Corner 0: joints 1, 2; corner 1: joints 3, 4, 5; corner 2: joints 6, 1.
  const skinIndex = new Uint16BufferAttribute([1, 2, 0, 0, 3, 4, 5, 0, 6, 1, 0, 0], 4);
  const skinWeight = new Float32BufferAttribute([0.6, 0.4, 0, 0, 0.5, 0.3, 0.2, 0, 0.9, 0.1, 0, 0], 4);

  it.each<[string, [number, number, number], Record<number, number>]>([
    ['at a corner: that corner\'s skin', [1, 0, 0], { 1: 0.6, 2: 0.4 }],
    ['between two corners: joints summed over both', [0.5, 0, 0.5], { 6: 0.45, 1: 0.35, 2: 0.2 }],
    ['inside: the four strongest of six joints, renormalised', [0.25, 0.45, 0.3], { 6: 0.27 / 0.81, 3: 0.225 / 0.81, 1: 0.18 / 0.81, 4: 0.135 / 0.81 }],
    ['negative coordinates count as none', [1.2, -0.2, 0], { 1: 0.6, 2: 0.4 }],
  ])('%s', (_name, bary, expected) => {
    const skin = transferredSkin([0, 1, 2], bary, skinIndex, skinWeight);
    const weights: Record<number, number> = {};
    skin.joints.forEach((joint, k) => {
      if (skin.weights[k]! > 0) weights[joint] = skin.weights[k]!;
    });
    expect(weights).toEqual(Object.fromEntries(Object.entries(expected).map(([joint, weight]) => [joint, expect.closeTo(weight, 6)])));
    // Strongest first.
    expect(skin.weights).toEqual([...skin.weights].sort((a, b) => b - a));
  });
});
