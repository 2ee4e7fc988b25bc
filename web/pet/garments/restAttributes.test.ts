import { Bone, BoxGeometry, Float32BufferAttribute, Group, MeshStandardMaterial, Skeleton, SkinnedMesh, Uint16BufferAttribute, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { addRestAttributes, REST_NORMAL, REST_POSITION } from './restAttributes';

/** A box skinned fully to one bone, in a group moved and scaled, with the bone turned after binding. */
function posedBox() {
  const geometry = new BoxGeometry(1, 1, 1);
  const count = geometry.getAttribute('position').count;
  geometry.setAttribute('skinIndex', new Uint16BufferAttribute(new Array(count * 4).fill(0), 4));
  geometry.setAttribute('skinWeight', new Float32BufferAttribute(Array.from({ length: count * 4 }, (_, i) => (i % 4 === 0 ? 1 : 0)), 4));
  const mesh = new SkinnedMesh(geometry, new MeshStandardMaterial());
  const bone = new Bone();
  const group = new Group();
  group.add(mesh, bone);
  group.position.set(0, 5, 0);
  group.scale.set(2, 1, 1);
  group.updateMatrixWorld(true);
  mesh.bind(new Skeleton([bone]));
  bone.rotation.y = Math.PI / 2;
  group.updateMatrixWorld(true);
  return { mesh, group };
}

describe('rest attributes', () => {
  it('store the skinned world position of every vertex in the pose at creation', () => {
    const { mesh } = posedBox();
    addRestAttributes(mesh);
    const rest = mesh.geometry.getAttribute(REST_POSITION);
    const position = mesh.geometry.getAttribute('position');
    // Turned a quarter about y by the bone, then scaled twice along x and raised by 5 by the group.
    for (let v = 0; v < position.count; v++) {
      const bind = new Vector3().fromBufferAttribute(position, v);
      const expected = new Vector3(bind.z * 2, bind.y + 5, -bind.x);
      expect(new Vector3().fromBufferAttribute(rest, v).distanceTo(expected), `vertex ${v}`).toBeLessThan(1e-6);
    }
  });

  it('store the normal turned by the mesh\'s world normal matrix only (not skinned), normalised', () => {
    const { mesh, group } = posedBox();
    group.rotation.z = Math.PI / 2;
    group.scale.set(1, 1, 1);
    group.updateMatrixWorld(true);
    addRestAttributes(mesh);
    const rest = mesh.geometry.getAttribute(REST_NORMAL);
    const normal = mesh.geometry.getAttribute('normal');
    for (let v = 0; v < normal.count; v++) {
      const n = new Vector3().fromBufferAttribute(normal, v);
      const expected = new Vector3(-n.y, n.x, n.z);
      const stored = new Vector3().fromBufferAttribute(rest, v);
      expect(stored.distanceTo(expected), `vertex ${v}`).toBeLessThan(1e-6);
      expect(stored.length()).toBeCloseTo(1, 6);
    }
  });
});
