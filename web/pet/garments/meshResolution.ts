/**
 * Which meshes a group of drawings paints. Targets are positions in the model's mesh order, checked against
 * the name the editor saw there; when the name does not match, the name wins, and the position is the last
 * resort.
 */
import { ALL_TARGET, GARMENT_SIDES, GarmentMessages, type GarmentGroup } from './garmentCatalogue';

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

/** Texture units a patched material samples besides its garments: the key light's shadow map. */
export const MATERIAL_OWN_SAMPLERS = 1;
/** What every WebGL 2 GPU offers a fragment shader (MAX_TEXTURE_IMAGE_UNITS), when the GPU's own figure is unknown. */
export const WEBGL2_TEXTURE_UNITS = 16;

/**
 * How many layers one mesh may wear on a GPU with this many fragment texture units: each layer samples its six
 * faces, beside the material's own samplers. A shader that asked for more units than there are would not
 * compile, and the mesh would not be drawn at all. 2 with 16 units, 5 with 32.
 */
export function layersWithin(textureUnits: number): number {
  const units = Number.isFinite(textureUnits) && textureUnits > 0 ? textureUnits : WEBGL2_TEXTURE_UNITS;
  return Math.max(1, Math.floor((units - MATERIAL_OWN_SAMPLERS) / GARMENT_SIDES.length));
}

/** Refuses a plan in which a mesh would collect more layers than its shader can sample (`maxLayers`). */
export function checkLayerCounts<M extends NamedMesh>(plan: readonly (readonly M[])[], maxLayers: number): void {
  const counts = new Map<M, number>();
  for (const meshes of plan) {
    for (const mesh of meshes) {
      const count = (counts.get(mesh) ?? 0) + 1;
      if (count > maxLayers) throw new Error(GarmentMessages.tooManyLayers + mesh.name);
      counts.set(mesh, count);
    }
  }
}
