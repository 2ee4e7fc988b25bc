import type { BuiltMesh } from '../character/meshBuilder';
import type { PartBox } from './drawingKit';

/** The name the scene sees: the glTF loader drops "." (and a few other characters) from node names. */
export function loaderName(name: string): string {
  return name.replace(/[[\].:/]/g, '');
}

/**
 * Each mesh's box as the projector measures it: around the vertices in the pose at load, which is the bind
 * pose for this model (every bone's bind rotation is the identity), in the model's own space.
 */
export function partBoxes(meshes: readonly BuiltMesh[]): PartBox[] {
  return meshes.map((mesh, index) => {
    const min = [Infinity, Infinity, Infinity];
    const max = [-Infinity, -Infinity, -Infinity];
    for (let i = 0; i < mesh.positions.length; i++) {
      min[i % 3] = Math.min(min[i % 3]!, mesh.positions[i]!);
      max[i % 3] = Math.max(max[i % 3]!, mesh.positions[i]!);
    }
    const [cx, cy, cz] = min.map((low, axis) => (low + max[axis]!) / 2) as [number, number, number];
    const [sx, sy, sz] = min.map((low, axis) => max[axis]! - low) as [number, number, number];
    return { target: String(index), name: loaderName(mesh.name), center: { x: cx, y: cy, z: cz }, size: { x: sx, y: sy, z: sz } };
  });
}
