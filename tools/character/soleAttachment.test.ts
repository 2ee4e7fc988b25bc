import { AnimationMixer, Vector3, type SkinnedMesh } from 'three';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildBootsWithPieces } from './parts/boots';
import { loadCharacter, type LoadedCharacter } from './testSupport/loadCharacter';

let model: LoadedCharacter;
beforeAll(async () => {
  model = await loadCharacter();
});

/** Whether a point lies inside a closed surface: an odd number of crossings along any ray. */
function inside(point: Vector3, triangles: readonly [Vector3, Vector3, Vector3][]): boolean {
  // A direction off every axis, so the ray does not run along the grid's edges.
  const direction = new Vector3(0.131, 1, 0.071).normalize();
  let crossings = 0;
  const e1 = new Vector3();
  const e2 = new Vector3();
  const p = new Vector3();
  const q = new Vector3();
  const s = new Vector3();
  for (const [a, b, c] of triangles) {
    e1.subVectors(b, a);
    e2.subVectors(c, a);
    p.crossVectors(direction, e2);
    const det = e1.dot(p);
    if (Math.abs(det) < 1e-12) continue;
    s.subVectors(point, a);
    const u = s.dot(p) / det;
    if (u < 0 || u > 1) continue;
    q.crossVectors(s, e1);
    const v = direction.dot(q) / det;
    if (v < 0 || u + v > 1) continue;
    if (e2.dot(q) / det > 0) crossings += 1;
  }
  return crossings % 2 === 1;
}

describe('boots', () => {
  it('keep the top of each sole inside the foot in every key of every clip, so sole and boot never part', () => {
    const boots = model.meshes.find((mesh) => mesh.name === '右靴') as SkinnedMesh;
    const { pieces } = buildBootsWithPieces();
    const index = boots.geometry.index!;
    const footTriangles = pieces.map(({ foot: [start, count] }) => {
      const list: [number, number, number][] = [];
      for (let t = 0; t < index.count; t += 3) {
        const corners = [index.getX(t), index.getX(t + 1), index.getX(t + 2)] as [number, number, number];
        if (corners.every((v) => v >= start && v < start + count)) list.push(corners);
      }
      return list;
    });
    const mixer = new AnimationMixer(model.scene);
    const outside: string[] = [];
    for (const clip of model.animations) {
      mixer.stopAllAction();
      const action = mixer.clipAction(clip).play();
      for (const time of clip.tracks[0]!.times) {
        mixer.setTime(time);
        model.scene.updateMatrixWorld(true);
        boots.skeleton.update();
        const posed = new Map<number, Vector3>();
        const at = (v: number) => posed.get(v) ?? posed.set(v, boots.getVertexPosition(v, new Vector3())).get(v)!;
        pieces.forEach((piece, side) => {
          const triangles = footTriangles[side]!.map((corners) => corners.map(at) as [Vector3, Vector3, Vector3]);
          for (const vertex of piece.soleTop) {
            if (!inside(at(vertex), triangles)) outside.push(`${clip.name} @${time.toFixed(3)} side ${piece.side} vertex ${vertex}`);
          }
        });
      }
      action.stop();
    }
    expect(outside).toEqual([]);
  }, 120_000);
});
