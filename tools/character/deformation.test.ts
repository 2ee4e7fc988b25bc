import { AnimationMixer, Vector3, type SkinnedMesh } from 'three';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCharacter, type LoadedCharacter } from './testSupport/loadCharacter';

/**
 * Tearing shows as triangle edges that stretch far beyond their bind length when a clip bends a joint
 * (a vertex left behind by the wrong bone). Every clip is sampled at every fourth key and each mesh's
 * longest edge stretch is compared with a bound no honest bend reaches.
 */
const MAX_STRETCH = 2.5;
const SHORT_EDGE = 0.004; // edges this short (folds, rims) are left out: their ratio says little

interface Edge {
  readonly a: number;
  readonly b: number;
  readonly rest: number;
}

function edgesOf(mesh: SkinnedMesh): Edge[] {
  const index = mesh.geometry.index!;
  const position = mesh.geometry.getAttribute('position');
  const seen = new Set<string>();
  const edges: Edge[] = [];
  const pa = new Vector3();
  const pb = new Vector3();
  for (let t = 0; t < index.count; t += 3) {
    for (const [i, j] of [
      [0, 1],
      [1, 2],
      [2, 0],
    ] as const) {
      const a = Math.min(index.getX(t + i), index.getX(t + j));
      const b = Math.max(index.getX(t + i), index.getX(t + j));
      const key = `${a}:${b}`;
      if (seen.has(key)) continue;
      seen.add(key);
      const rest = pa.fromBufferAttribute(position, a).distanceTo(pb.fromBufferAttribute(position, b));
      if (rest >= SHORT_EDGE) edges.push({ a, b, rest });
    }
  }
  return edges;
}

let model: LoadedCharacter;
beforeAll(async () => {
  model = await loadCharacter();
});

describe('skin deformation', () => {
  it('keeps every triangle edge within a sane stretch in every clip', () => {
    const mixer = new AnimationMixer(model.scene);
    const edges = new Map(model.meshes.map((mesh) => [mesh, edgesOf(mesh)]));
    const worst: string[] = [];
    for (const clip of model.animations) {
      mixer.stopAllAction();
      const action = mixer.clipAction(clip).play();
      const keys = clip.tracks[0]!.times;
      for (let k = 0; k < keys.length; k += 4) {
        mixer.setTime(keys[k]!);
        model.scene.updateMatrixWorld(true);
        for (const mesh of model.meshes) {
          mesh.skeleton.update();
          const count = mesh.geometry.getAttribute('position').count;
          const posed = Array.from({ length: count }, (_, v) => mesh.getVertexPosition(v, new Vector3()));
          let stretch = 0;
          for (const edge of edges.get(mesh)!) stretch = Math.max(stretch, posed[edge.a]!.distanceTo(posed[edge.b]!) / edge.rest);
          if (stretch > MAX_STRETCH) worst.push(`${clip.name} @${keys[k]!.toFixed(3)} ${mesh.name}: ×${stretch.toFixed(2)}`);
        }
      }
      action.stop();
    }
    expect(worst).toEqual([]);
  }, 120_000);
});
