import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { Vector3, type Mesh } from 'three';
import { beforeAll, describe, expect, it } from 'vitest';
import { checkCatalogue, type GarmentCatalogue, type GarmentObject, type GarmentSide } from '../../web/pet/garments/garmentCatalogue';
import { editorPoint } from '../../web/pet/garments/garmentFaces';
import { GarmentProjector } from '../../web/pet/garments/garmentProjector';
import { garmentThree } from '../../web/pet/garments/garmentThree';
import { REST_POSITION } from '../../web/pet/garments/restAttributes';
import { recordingOptions } from '../../web/pet/garments/testing/recordingCanvas';
import { loadCharacter, type LoadedCharacter } from '../character/testSupport/loadCharacter';

const ASSETS = resolve(import.meta.dirname, '../../assets');
const shipped = JSON.parse(readFileSync(resolve(ASSETS, 'clothes.json'), 'utf8')) as GarmentCatalogue;
const modelText = readFileSync(resolve(ASSETS, 'pet-animated.glb')).toString('base64');

let model: LoadedCharacter;
let projector: GarmentProjector;
beforeAll(async () => {
  model = await loadCharacter();
  model.scene.updateMatrixWorld(true);
  projector = new GarmentProjector(garmentThree, model.scene, model.meshes, modelText, recordingOptions());
});

/** Even–odd test against the polygon of a drawing's anchors (the covers are rectangles). */
function contains(object: GarmentObject, x: number, y: number): boolean {
  let inside = false;
  const points = object.points;
  for (let i = 0, j = points.length - 1; i < points.length; j = i++) {
    const a = points[i]!;
    const b = points[j]!;
    if (a.y > y !== b.y > y && x < ((b.x - a.x) * (y - a.y)) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

describe('the shipped garment catalogue', () => {
  it('is a version 4 catalogue the projector accepts, tied to no particular model file', () => {
    expect(() => checkCatalogue(shipped, modelText)).not.toThrow();
    expect(shipped.version).toBe(4);
    expect(shipped.model).toEqual({ name: 'Mossle长外套.glb', target: '7', targetName: '长裤' });
    expect(shipped.projection).toMatchObject({ canvasSize: 1000, modelMargin: 0.12, partCanvases: true });
    expect(new Set(shipped.objects.map((object) => object.id)).size).toBe(shipped.objects.length);
  });

  it('paints every mesh of the model, each from its own position and name', () => {
    const result = projector.apply(shipped);
    expect(result).toEqual({ meshes: model.meshes.map((mesh) => mesh.name), objects: shipped.objects.length });
    for (const object of shipped.objects) expect(model.meshes[Number(object.projectionTarget)]!.name).toBe(object.projectionTargetName);
  });

  it('covers every vertex of every mesh with its part\'s colour on the face that paints it', () => {
    const uncovered: string[] = [];
    model.meshes.forEach((mesh: Mesh, target) => {
      const rest = mesh.geometry.getAttribute(REST_POSITION);
      const layer = projector.banks.find((entry) => entry.target === String(target))!;
      for (let v = 0; v < rest.count; v++) {
        const point = new Vector3().fromBufferAttribute(rest, v);
        const side: GarmentSide = point.z >= layer.center.z ? 'Front' : 'Back';
        const spot = editorPoint(point, layer.center, layer.size, side);
        const cover = shipped.objects.find(
          (object) => object.projectionTarget === String(target) && object.projectionSide === side && object.closed && object.fillEnabled && contains(object, spot.x, spot.y),
        );
        if (!cover) uncovered.push(`${mesh.name} vertex ${v} (${side})`);
      }
    });
    expect(uncovered).toEqual([]);
  });

  it('keeps every drawing on the drawing area', () => {
    for (const object of shipped.objects) {
      for (const point of object.points) {
        expect(point.x, object.id).toBeGreaterThanOrEqual(0);
        expect(point.x, object.id).toBeLessThanOrEqual(1000);
        expect(point.y, object.id).toBeGreaterThanOrEqual(0);
        expect(point.y, object.id).toBeLessThanOrEqual(1000);
      }
    }
  });
});
