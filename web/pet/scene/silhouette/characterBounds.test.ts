import { Box3, BoxGeometry, Euler, Mesh, OrthographicCamera, Quaternion, Vector3, type Object3D, type SkinnedMesh } from 'three';
import { describe, expect, it } from 'vitest';
import { CharacterBounds } from './characterBounds';
import { hasShippedModel, loadShippedModel } from '../testing/shippedModel';

const WIDTH = 320;
const HEIGHT = 391;

/** A front camera framing `object` (as it stands now) with room around it, as the pet window does. */
function frontCamera(object?: Object3D): OrthographicCamera {
  const box = object ? new Box3().setFromObject(object) : new Box3(new Vector3(-1, -1, -1), new Vector3(1, 1, 1));
  const centre = box.getCenter(new Vector3());
  const half = (box.max.y - box.min.y) * 0.8;
  const camera = new OrthographicCamera((-half * WIDTH) / HEIGHT, (half * WIDTH) / HEIGHT, half, -half, 0.1, 100);
  camera.position.set(centre.x, centre.y, box.max.z + 10);
  camera.updateMatrixWorld(true);
  return camera;
}

/** The tight rectangle (device pixels from the bottom left) of every skinned vertex as posed. */
function skinnedRect(meshes: SkinnedMesh[], camera: OrthographicCamera) {
  let [left, bottom, right, top] = [Infinity, Infinity, -Infinity, -Infinity];
  const vertex = new Vector3();
  for (const mesh of meshes) {
    mesh.skeleton.update();
    for (let i = 0; i < mesh.geometry.getAttribute('position').count; i++) {
      mesh.getVertexPosition(i, vertex).applyMatrix4(mesh.matrixWorld).project(camera);
      const [x, y] = [((vertex.x + 1) / 2) * WIDTH, ((vertex.y + 1) / 2) * HEIGHT];
      [left, right, bottom, top] = [Math.min(left, x), Math.max(right, x), Math.min(bottom, y), Math.max(top, y)];
    }
  }
  return { left, right, bottom, top };
}

describe.skipIf(!hasShippedModel())('CharacterBounds on the shipped model', () => {
  it.each([
    ['standing in its bind pose', () => {}],
    ['with every bone turned and the body moved aside', (bones: { quaternion: Quaternion }[]) => {
      bones.forEach((bone, i) => bone.quaternion.multiply(new Quaternion().setFromEuler(new Euler(0.3 * Math.sin(i), 0.4 * Math.cos(i), 0.25))));
    }],
  ])('holds every skinned vertex %s', async (_name, pose) => {
    const { scene } = await loadShippedModel();
    const meshes: SkinnedMesh[] = [];
    scene.traverse((object) => void ((object as SkinnedMesh).isSkinnedMesh && meshes.push(object as SkinnedMesh)));
    const bounds = new CharacterBounds(meshes);
    const camera = frontCamera(scene);
    pose(meshes[0]!.skeleton.bones);
    scene.position.x += 0.1 * (camera.right - camera.left);
    scene.updateMatrixWorld(true);
    const rect = bounds.screenRect(camera, WIDTH, HEIGHT, 0)!;
    const tight = skinnedRect(meshes, camera);
    expect(tight.right - tight.left).toBeGreaterThan(40);
    // Inside the buffer, so the bound is not merely cut to it.
    expect(Math.min(tight.left, tight.bottom)).toBeGreaterThan(0);
    expect(tight.right < WIDTH && tight.top < HEIGHT).toBe(true);
    expect(rect.x).toBeLessThanOrEqual(tight.left);
    expect(rect.y).toBeLessThanOrEqual(tight.bottom);
    expect(rect.x + rect.width).toBeGreaterThanOrEqual(tight.right);
    expect(rect.y + rect.height).toBeGreaterThanOrEqual(tight.top);
  });
});

describe('CharacterBounds', () => {
  it('knows no bound for a mesh drawn without a skin', () => {
    expect(new CharacterBounds([new Mesh(new BoxGeometry())]).screenRect(frontCamera(), WIDTH, HEIGHT, 2)).toBeNull();
  });
});
