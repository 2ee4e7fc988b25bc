/**
 * The shipped garment catalogue ("clothes.json"): the character's colours and the details of its clothes as
 * vector drawings on the Front and Back faces of each part, written in the editor's file format.
 */
import type { GarmentCatalogue, GarmentObject } from '../../web/pet/garments/garmentCatalogue';
import { buildMeshes } from '../character/buildCharacter';
import type { BuiltMesh } from '../character/meshBuilder';
import { identify } from './drawingKit';
import { dressCharacter } from './outfit';
import { partBoxes } from './partBoxes';

/** How the editor describes the projection it drew for (the projector's own rules agree). */
const PROJECTION = {
  sides: ['Front', 'Back', 'Left', 'Right', 'Top', 'Bottom'],
  partCanvases: true,
  splitPlane: 'part-bounds-center-axis',
  paintRule: 'abs(normal.component)>1e-6',
  canvasSize: 1000,
  modelMargin: 0.12,
};

export function buildGarmentCatalogue(meshes: readonly BuiltMesh[] = buildMeshes()): GarmentCatalogue {
  const parts = partBoxes(meshes);
  const objects: GarmentObject[] = identify(dressCharacter(parts));
  const trousers = parts.find((part) => part.name === '长裤')!;
  return {
    format: 'garment-vector-project',
    version: 4,
    projection: PROJECTION,
    // No `glb`: the catalogue goes with any build of the model whose mesh order stays.
    model: { name: 'Mossle长外套.glb', target: trousers.target, targetName: trousers.name },
    objects,
  };
}

export function garmentCatalogueText(meshes?: readonly BuiltMesh[]): string {
  return `${JSON.stringify(buildGarmentCatalogue(meshes))}\n`;
}
