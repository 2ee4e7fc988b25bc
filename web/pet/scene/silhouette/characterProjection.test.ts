import { BufferGeometry, Float32BufferAttribute, Group, Mesh, MeshBasicMaterial, OrthographicCamera } from 'three';
import { describe, expect, it } from 'vitest';
import { decodeMaskBits, type ProjectionMask } from '../../desktop/projectionMask';
import { CharacterProjection } from './characterProjection';
import { AreaCoverageSurface } from '../testing/areaCoverage';
import { poseRig } from '../testing/poseRig';
import { hasShippedModel, loadShippedModel } from '../testing/shippedModel';
import { frustumFor, SceneModes } from '../stage/viewport';

/** A camera that maps world (x, y) onto grid (x + 20, 28 − y): world units are cells. */
function gridCamera(): OrthographicCamera {
  const camera = new OrthographicCamera(-20, 20, 28, -28, 0.1, 100);
  camera.position.set(0, 0, 10);
  camera.lookAt(0, 0, 0);
  camera.updateProjectionMatrix();
  return camera;
}

/** A flat mesh through the given grid points (z = 0), as a triangle fan. */
function flatMesh(gridPoints: [number, number][]): Mesh {
  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new Float32BufferAttribute(gridPoints.flatMap(([x, y]) => [x - 20, 28 - y, 0]), 3));
  return new Mesh(geometry, new MeshBasicMaterial());
}

const rectangle = (left: number, top: number, right: number, bottom: number): [number, number][] => [
  [left, top],
  [right, top],
  [right, bottom],
  [left, bottom],
];

function cells(mask: ProjectionMask): Set<number> {
  const bytes = decodeMaskBits(mask.bits)!;
  const set = new Set<number>();
  for (let i = 0; i < 2240; i++) if (bytes[i >> 3] & (1 << (i & 7))) set.add(i);
  return set;
}

const rowsOf = (set: Set<number>): number[] => [...set].map((i) => Math.floor(i / 40));
const columnsOf = (set: Set<number>): number[] => [...set].map((i) => i % 40);

describe('CharacterProjection on flat meshes', () => {
  it('samples at most every 200 ms, the first time at 200 ms', () => {
    const projection = new CharacterProjection([flatMesh(rectangle(10, 10, 20, 20))], gridCamera(), new AreaCoverageSurface());
    expect(projection.update(0)).toBeNull();
    expect(projection.update(199)).toBeNull();
    expect(projection.samples).toBe(0);
    expect(projection.update(200)).not.toBeNull();
    expect(projection.update(399)).toBeNull();
    expect(projection.samples).toBe(1);
    expect(projection.update(400)).not.toBeNull();
    expect(projection.samples).toBe(2);
  });

  it('sets a cell covered by a quarter or more, not one covered by less', () => {
    // Full cells in columns 10 … 19 of rows 10 … 19; column 20 covered 0.3, column 9 covered 0.2.
    const projection = new CharacterProjection([flatMesh(rectangle(9.8, 10, 20.3, 20))], gridCamera(), new AreaCoverageSurface());
    const covered = cells(projection.update(200)!);
    expect(covered.size).toBe(11 * 10);
    for (let row = 10; row < 20; row++) {
      expect(covered.has(row * 40 + 20)).toBe(true);
      expect(covered.has(row * 40 + 9)).toBe(false);
    }
    expect(projection.points).toBe(110);
  });

  it('fills each mesh\'s hull on its own: the gap between two meshes stays clear', () => {
    const left = flatMesh(rectangle(2, 30, 7, 40));
    const right = flatMesh(rectangle(30, 30, 35, 40));
    const covered = cells(new CharacterProjection([left, right], gridCamera(), new AreaCoverageSurface()).update(200)!);
    expect(covered.has(30 * 40 + 3)).toBe(true);
    expect(covered.has(30 * 40 + 32)).toBe(true);
    expect(covered.has(35 * 40 + 18)).toBe(false);
  });

  it('rejects a sample under 20 cells: null, nothing kept, but the sample counts', () => {
    const surface = new AreaCoverageSurface();
    const projection = new CharacterProjection([flatMesh(rectangle(0, 0, 4, 4))], gridCamera(), surface);
    expect(projection.update(200)).toBeNull();
    expect(projection.samples).toBe(1);
    expect(projection.points).toBe(564); // still the default silhouette
    expect(surface.filled).toHaveLength(1);
  });

  it('leaves hidden meshes out, also under a hidden parent; all hidden gives nothing', () => {
    const big = flatMesh(rectangle(5, 5, 30, 30));
    const parent = new Group();
    parent.add(big);
    const small = flatMesh(rectangle(0, 50, 8, 56));
    const surface = new AreaCoverageSurface();
    const projection = new CharacterProjection([big, small], gridCamera(), surface);
    parent.visible = false;
    expect(cells(projection.update(200)!).size).toBe(48); // the small one alone
    small.visible = false;
    expect(projection.update(400)).toBeNull();
    expect(surface.filled).toHaveLength(0);
  });

  it('reads the current geometry at every sample (the hair writes its deformed copy there)', () => {
    const mesh = flatMesh(rectangle(10, 10, 20, 20));
    const projection = new CharacterProjection([mesh], gridCamera(), new AreaCoverageSurface());
    const before = cells(projection.update(200)!);
    const position = mesh.geometry.getAttribute('position');
    for (let i = 0; i < position.count; i++) position.setX(i, position.getX(i) + 10);
    const after = cells(projection.update(400)!);
    expect(after.has(15 * 40 + 25)).toBe(true);
    expect(before.has(15 * 40 + 25)).toBe(false);
  });

  it('gives the same bits for an unchanged pose', () => {
    const projection = new CharacterProjection([flatMesh(rectangle(10, 10, 20.5, 20))], gridCamera(), new AreaCoverageSurface());
    expect(projection.update(200)!.bits).toBe(projection.update(400)!.bits);
  });
});

/** The desktop camera over a 360 × 440 stage. */
function desktopCamera(): OrthographicCamera {
  const settings = SceneModes.desktop;
  const camera = new OrthographicCamera(-4, 4, settings.frustumHeight / 2, -settings.frustumHeight / 2, 0.01, 100);
  Object.assign(camera, frustumFor(360, 440, settings.frustumHeight));
  camera.position.set(0, settings.cameraHeight, 9);
  camera.lookAt(0, settings.cameraHeight, 0);
  camera.updateProjectionMatrix();
  return camera;
}

describe('CharacterProjection on a skinned character', () => {
  it('follows the bones: an arm turned down leaves the cells beside the shoulder', () => {
    const rig = poseRig({ desktop: true });
    const projection = new CharacterProjection(rig.character.meshList, desktopCamera(), new AreaCoverageSurface());
    rig.run(1);
    const atRest = cells(projection.update(200)!);
    const arm = rig.character.bones.boneByName('upper_arm.L')!;
    arm.rotateZ(-Math.PI / 2);
    const lowered = cells(projection.update(400)!);
    expect(Math.max(...columnsOf(lowered))).toBeLessThan(Math.max(...columnsOf(atRest)));
    expect(Math.min(...columnsOf(lowered))).toBe(Math.min(...columnsOf(atRest)));
  });

  it.skipIf(!hasShippedModel())('samples at most 74 vertices per mesh of the shipped model and follows a lift of 0.35 units', async () => {
    const rig = poseRig({ model: await loadShippedModel(), desktop: true });
    const projection = new CharacterProjection(rig.character.meshList, desktopCamera(), new AreaCoverageSurface());
    const counts = projection.meshes.map((entry) => entry.indices.length);
    expect(counts).toHaveLength(8);
    for (const count of counts) expect(count).toBeGreaterThanOrEqual(48);
    for (const count of counts) expect(count).toBeLessThanOrEqual(74);
    expect(projection.sampledVertices).toBe(counts.reduce((a, b) => a + b, 0));
    rig.run(1);
    const standing = cells(projection.update(200)!);
    // The feet stand on the window's foot line (93.75 % down, row 52.5).
    expect(Math.max(...rowsOf(standing))).toBe(52);
    rig.root.position.y += 0.35;
    const lifted = cells(projection.update(400)!);
    const shift = Math.min(...rowsOf(standing)) - Math.min(...rowsOf(lifted));
    expect(shift).toBeGreaterThanOrEqual(3);
    expect(shift).toBeLessThanOrEqual(4);
    expect(projection.points).toBe(lifted.size);
  });
});
