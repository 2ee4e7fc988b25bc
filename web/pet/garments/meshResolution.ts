/**
 * Which meshes a group of drawings paints. Targets are positions in the model's mesh order, checked against
 * the name the editor saw there; when the name does not match, the name wins, and the position is the last
 * resort.
 */
import { ALL_TARGET, GarmentMessages, MAX_LAYERS_PER_MESH, type GarmentGroup } from './garmentCatalogue';

export interface NamedMesh {
  readonly name: string;
}

function meshAtPosition<M extends NamedMesh>(target: string, meshes: readonly M[]): M | undefined {
  return /^\d+$/.test(target) ? meshes[Number(target)] : undefined;
}

export function resolveMeshes<M extends NamedMesh>(group: GarmentGroup, meshes: readonly M[]): M[] {
  if (group.target === ALL_TARGET) return [...meshes];
  const atPosition = meshAtPosition(group.target, meshes);
  const name = group.targetName;
  if (atPosition && (name === undefined || atPosition.name === name)) return [atPosition];
  const named = name === undefined ? undefined : meshes.find((mesh) => mesh.name === name);
  const mesh = named ?? atPosition;
  if (!mesh) throw new Error(GarmentMessages.missingPart + (name ?? group.target));
  return [mesh];
}

/** Refuses a plan in which a mesh would collect more layers than its shader can sample. */
export function checkLayerCounts<M extends NamedMesh>(plan: readonly (readonly M[])[]): void {
  const counts = new Map<M, number>();
  for (const meshes of plan) {
    for (const mesh of meshes) {
      const count = (counts.get(mesh) ?? 0) + 1;
      if (count > MAX_LAYERS_PER_MESH) throw new Error(GarmentMessages.tooManyLayers + mesh.name);
      counts.set(mesh, count);
    }
  }
}
