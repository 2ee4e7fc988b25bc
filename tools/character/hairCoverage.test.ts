import { Vector3, type SkinnedMesh } from 'three';
import { beforeAll, describe, expect, it } from 'vitest';
import { HairConfig, regionWeights } from '../../web/pet/scene/physics/hairRegions';
import { viewCells } from './testSupport/depthView';
import { loadCharacter, type LoadedCharacter } from './testSupport/loadCharacter';

let model: LoadedCharacter;
beforeAll(async () => {
  model = await loadCharacter();
});

const meshNamed = (name: string): SkinnedMesh => model.meshes.find((mesh) => mesh.name === name)!;

describe('hair', () => {
  it('has a ponytail in the ponytail spring region: a tail of hair that the spring moves fully towards its end', () => {
    const position = meshNamed('头发').geometry.getAttribute('position');
    const moved: Vector3[] = [];
    const fully: number[] = [];
    for (let v = 0; v < position.count; v++) {
      const [, , tail] = regionWeights(HairConfig, position.getX(v), position.getY(v), position.getZ(v));
      if (tail > 0.5) moved.push(new Vector3().fromBufferAttribute(position, v));
      if (tail > 0.9) fully.push(position.getY(v));
    }
    // The short tail this replaced had 14 vertices over a weight of 0.5 and 3, at its very tip, over 0.9.
    expect(moved.length).toBeGreaterThanOrEqual(40);
    expect(fully.length).toBeGreaterThanOrEqual(20);
    expect(Math.max(...fully) - Math.min(...fully)).toBeGreaterThanOrEqual(0.3);
    // A tail hanging down, not a knot: its moving part is long and narrow.
    const ys = moved.map((point) => point.y);
    const xs = moved.map((point) => point.x);
    expect(Math.max(...ys) - Math.min(...ys)).toBeGreaterThanOrEqual(0.6);
    expect(Math.max(...xs) - Math.min(...xs)).toBeLessThanOrEqual(0.6);
  });

  it('shows no skull between the locks from behind or from the sides', () => {
    const parts = ['头', '头发', '立方体001'].map((name) => ({ name, geometry: meshNamed(name).geometry }));
    const bare: string[] = [];
    for (const yaw of [0, 20, -20, 40, -40, 65, -65, 90, -90]) {
      const angle = (yaw * Math.PI) / 180;
      // Looking from behind (yaw 0) towards +z, turned about y; cells 0.02 apart (under two pixels at the
      // default pet size).
      const direction = new Vector3(Math.sin(angle), 0, Math.cos(angle));
      for (const { name, point } of viewCells(parts, direction, new Vector3(0, 1, 0), 0.02).values()) {
        // Skin of the back half of the head above the neck: the skull, where hair belongs.
        if (name === '头' && point.y > 1.42 && point.z < -0.27) bare.push(`yaw ${yaw}: ${point.toArray().map((n) => n.toFixed(2))}`);
      }
    }
    expect(bare).toEqual([]);
  });
});
