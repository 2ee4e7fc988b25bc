import { Mesh, MeshBasicMaterial, PlaneGeometry, Raycaster, Vector3, type Object3D } from 'three';
import { describe, expect, it } from 'vitest';
import { pickWithRay, pointerNdc, preparePicking, type EyeTarget } from './picking';
import { poseRig } from '../testing/poseRig';

/** A 1 × 1 plane facing +z, centred at (x, y, z). */
function plane(name: string, x: number, y: number, z: number): Mesh {
  const mesh = new Mesh(new PlaneGeometry(1, 1), new MeshBasicMaterial());
  mesh.name = name;
  mesh.position.set(x, y, z);
  mesh.updateMatrixWorld(true);
  return mesh;
}

/** A ray from the viewer (z = 10) straight at (x, y). */
function rayAt(x: number, y: number): Raycaster {
  return new Raycaster(new Vector3(x, y, 10), new Vector3(0, 0, -1));
}

/** An eye decal plane `behind` units behind z = 0 over the head, left eye where u < 0.5. */
function eyeBehind(behind: number): EyeTarget {
  return { decal: plane('FaceEyesProjected', 0, 0, -behind), surfaceOffset: 0.0015, sideAt: (uv) => (uv.x < 0.5 ? 'left' : 'right') };
}

describe('pickWithRay', () => {
  const head = plane('头', 0, 0, 0);
  const body = plane('身体', 0, -1, 0);
  const coat = plane('长外套', 0, -1, 0.5);
  const hair = plane('头发', 2, 0, 0);
  const piece = plane('立方体001', 4, 0, 0);
  const meshes = [body, coat, head, hair, piece];

  it.each<[string, [number, number], EyeTarget | null, unknown]>([
    ['a miss', [10, 10], null, null],
    ['the nearest mesh wins: the coat in front of the body', [0, -1], null, { side: null, head: false, mesh: '长外套' }],
    ['the head mesh', [0.2, 0], null, { side: null, head: true, mesh: '头' }],
    ['the hair counts as head', [2, 0], null, { side: null, head: true, mesh: '头发' }],
    ['the small piece counts as head', [4, 0], null, { side: null, head: true, mesh: '立方体001' }],
    ['an eye decal 0.002 behind the head surface is an eye hit', [-0.2, 0], eyeBehind(0.002), { side: 'left', head: true, mesh: '头' }],
    ['the other eye', [0.2, 0], eyeBehind(0.002), { side: 'right', head: true, mesh: '头' }],
    ['an eye decal 0.004 behind is hidden by the head', [-0.2, 0], eyeBehind(0.004), { side: null, head: true, mesh: '头' }],
    ['a ray that misses the decal finds no side', [0, -1], eyeBehind(0), { side: null, head: false, mesh: '长外套' }],
  ])('%s', (_, [x, y], eye, expected) => {
    expect(pickWithRay(rayAt(x, y), meshes, eye)).toEqual(expected);
  });

  it('an eye hit makes a body hit count as the head', () => {
    const decal: EyeTarget = { decal: plane('FaceEyesProjected', 0, -1, 0.6), surfaceOffset: 0.0015, sideAt: () => 'right' };
    expect(pickWithRay(rayAt(0, -1), meshes, decal)).toEqual({ side: 'right', head: true, mesh: '长外套' });
  });
});

describe('picking a skinned character', () => {
  it('hits a limb in its current pose, even where the pose at load had nothing', () => {
    const rig = poseRig();
    const meshes = rig.character.meshList;
    // A ray from the right side, in front of the body, at shoulder height: nothing there at rest.
    const sideways = () => new Raycaster(new Vector3(5, 2.0, 0.65), new Vector3(-1, 0, 0));
    preparePicking(rig.character.model, meshes);
    expect(pickWithRay(sideways(), meshes, null)).toBeNull();
    // The left arm swings forward (towards the viewer): its hand now lies on that ray.
    rig.character.bones.boneByName('upper_arm.L')!.rotateY(-Math.PI / 2);
    preparePicking(rig.character.model, meshes);
    expect(pickWithRay(sideways(), meshes, null)).toEqual({ side: null, head: false, mesh: '身体' });
  });

  it('follows the root group: a lifted character is hit where it is drawn', () => {
    const rig = poseRig();
    const meshes = rig.character.meshList;
    const head = rig.character.meshList.find((mesh) => mesh.name === '头') as Object3D;
    preparePicking(rig.character.model, meshes);
    const top = new Vector3();
    head.getWorldPosition(top);
    rig.root.position.y += 3;
    preparePicking(rig.character.model, meshes);
    expect(pickWithRay(rayAt(0, 2.7 + 3), meshes, null)?.mesh).toBe('头');
    expect(pickWithRay(rayAt(0, 0.3), meshes, null)).toBeNull();
  });
});

describe('pointerNdc', () => {
  it.each<[number, number, [number, number]]>([
    [100, 50, [-1, 1]],
    [500, 350, [1, -1]],
    [300, 200, [0, 0]],
  ])('client (%d, %d) over a canvas at (100, 50) of 400 × 300', (clientX, clientY, [x, y]) => {
    const ndc = pointerNdc({ clientX, clientY }, { left: 100, top: 50, width: 400, height: 300 });
    expect(ndc.x).toBeCloseTo(x, 12);
    expect(ndc.y).toBeCloseTo(y, 12);
  });
});
