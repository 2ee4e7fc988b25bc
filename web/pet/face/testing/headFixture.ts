/**
 * A small skinned head for the eye projector's tests: a sphere of radius 0.75 around (0, 1.8, 0) in a model
 * root, on a skeleton of a neck and a head bone. Its skin blends from the neck (below y 1.5) to the head (above
 * y 2.1), so the weights a shell vertex takes over can be checked against the surface.
 */
import { Bone, Float32BufferAttribute, Group, Mesh, MeshBasicMaterial, Skeleton, SkinnedMesh, SphereGeometry, Uint16BufferAttribute, Vector3 } from 'three';

export const HEAD_CENTRE = new Vector3(0, 1.8, 0);
export const HEAD_RADIUS = 0.75;

/** The head bone's share of the skin at height y. */
export function headShare(y: number): number {
  return Math.min(1, Math.max(0, (y - 1.5) / 0.6));
}

export interface HeadFixture {
  model: Group;
  head: SkinnedMesh;
  neckBone: Bone;
  headBone: Bone;
}

export function createHeadFixture(): HeadFixture {
  const model = new Group();
  const neckBone = new Bone();
  neckBone.name = 'neck';
  neckBone.position.set(0, 1.2, 0);
  const headBone = new Bone();
  headBone.name = 'head';
  headBone.position.set(0, 0.3, 0);
  neckBone.add(headBone);
  model.add(neckBone);

  const geometry = new SphereGeometry(HEAD_RADIUS, 32, 24);
  geometry.translate(HEAD_CENTRE.x, HEAD_CENTRE.y, HEAD_CENTRE.z);
  const position = geometry.getAttribute('position');
  const joints: number[] = [];
  const weights: number[] = [];
  for (let i = 0; i < position.count; i++) {
    const share = headShare(position.getY(i));
    joints.push(0, 1, 0, 0);
    weights.push(1 - share, share, 0, 0);
  }
  geometry.setAttribute('skinIndex', new Uint16BufferAttribute(joints, 4));
  geometry.setAttribute('skinWeight', new Float32BufferAttribute(weights, 4));
  const head = new SkinnedMesh(geometry, new MeshBasicMaterial());
  head.name = '头';
  model.add(head);
  model.updateMatrixWorld(true);
  head.bind(new Skeleton([neckBone, headBone]));
  return { model, head, neckBone, headBone };
}

/** A head mesh as plain geometry, without a skin. */
export function unskinnedHead(): Mesh {
  const mesh = new Mesh(new SphereGeometry(HEAD_RADIUS));
  mesh.name = '头';
  return mesh;
}
