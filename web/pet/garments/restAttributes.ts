/**
 * Each vertex's place and normal in the pose the model has when the garments are set up: the paint is looked
 * up there, so it stays on the same spot of the surface however the skin moves later.
 */
import { BufferAttribute, Matrix3, Vector3, type Mesh, type SkinnedMesh } from 'three';

export const REST_POSITION = 'garmentRestPosition';
export const REST_NORMAL = 'garmentRestNormal';

export function addRestAttributes(mesh: Mesh): void {
  const geometry = mesh.geometry;
  const skinned = mesh as SkinnedMesh;
  if (skinned.isSkinnedMesh) skinned.skeleton.update();
  if (!geometry.getAttribute('normal')) geometry.computeVertexNormals();
  const count = geometry.getAttribute('position').count;
  const normals = geometry.getAttribute('normal');
  const normalMatrix = new Matrix3().getNormalMatrix(mesh.matrixWorld);
  const positions = new Float32Array(count * 3);
  const restNormals = new Float32Array(count * 3);
  const point = new Vector3();
  for (let v = 0; v < count; v++) {
    mesh.getVertexPosition(v, point).applyMatrix4(mesh.matrixWorld).toArray(positions, 3 * v);
    point.fromBufferAttribute(normals, v).applyMatrix3(normalMatrix).normalize().toArray(restNormals, 3 * v);
  }
  geometry.setAttribute(REST_POSITION, new BufferAttribute(positions, 3));
  geometry.setAttribute(REST_NORMAL, new BufferAttribute(restNormals, 3));
}
