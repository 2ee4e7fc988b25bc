import {
  BufferGeometry,
  Euler,
  Float32BufferAttribute,
  Matrix3,
  Matrix4,
  Mesh,
  Quaternion,
  Uint16BufferAttribute,
  Vector3,
  type BufferAttribute,
  type InterleavedBufferAttribute,
} from 'three';
import { DecalGeometry } from 'three/examples/jsm/geometries/DecalGeometry.js';
import type { EyeConfig } from './eyeConfig';
import { transferredSkin, type SourceTriangles } from './sourceTriangles';

/** A shell vertex's place on the head: the head triangle it is bound to and where in it. */
export interface EyeAttachment {
  index: number;
  /** The triangle's three head vertex indices. */
  triangle: [number, number, number];
  bary: [number, number, number];
}

export interface ShellStats {
  vertices: number;
  triangles: number;
  /** Largest distance between a shell vertex and the head point it was bound to, before the surface offset. */
  maxTransferError: number;
}

/** The projector box: centre, orientation and the normalised direction it looks in. */
export interface ProjectorPose {
  center: Vector3;
  q: Quaternion;
  direction: Vector3;
}

export interface CutShell {
  /** Head-local positions, normals, the face's texture coordinates and the transferred skin. */
  geometry: BufferGeometry;
  attachments: EyeAttachment[];
  stats: ShellStats;
  projector: ProjectorPose;
}

export interface HeadSurface {
  geometry: BufferGeometry;
  triangles: SourceTriangles;
  headToModel: Matrix4;
  modelToHead: Matrix4;
}

/** Only triangles that face the projector more than this (cosine) are cut. */
const FACING = 0.05;
const FRONT = new Vector3(0, 0, 1);

type Attribute = BufferAttribute | InterleavedBufferAttribute;

export function projectorPose(config: Readonly<EyeConfig>): ProjectorPose {
  const direction = new Vector3(...config.projectionDirection).normalize();
  const facing = direction.clone().negate();
  return {
    center: new Vector3(config.positionX, config.positionY, config.projectionZ),
    q: new Quaternion().setFromUnitVectors(FRONT, facing),
    direction,
  };
}

/** The head geometry restricted to the triangles that face n (a copy; the head keeps its own). */
function facingPart(head: HeadSurface, facing: Vector3): BufferGeometry {
  const { triangles } = head;
  const normalMatrix = new Matrix3().getNormalMatrix(head.headToModel);
  const a = new Vector3();
  const b = new Vector3();
  const c = new Vector3();
  const kept: number[] = [];
  for (let t = 0; t < triangles.count; t++) {
    const p = triangles.positions;
    a.fromArray(p, t * 9);
    b.fromArray(p, t * 9 + 3);
    c.fromArray(p, t * 9 + 6);
    const normal = b.sub(a).cross(c.sub(a)).applyMatrix3(normalMatrix).normalize();
    if (normal.dot(facing) > FACING) kept.push(triangles.indices[t * 3]!, triangles.indices[t * 3 + 1]!, triangles.indices[t * 3 + 2]!);
  }
  const part = new BufferGeometry();
  part.setAttribute('position', head.geometry.getAttribute('position').clone());
  const normal = head.geometry.getAttribute('normal');
  if (normal) part.setAttribute('normal', normal.clone());
  part.setIndex(kept);
  if (!normal) part.computeVertexNormals();
  return part;
}

/**
 * Cuts the face's shell out of the head: the triangles facing the projector are clipped to its box (which
 * also gives every vertex its texture coordinate), each vertex is bound to the nearest point of the whole head
 * surface and takes that point's skin, and is pushed out along its normal by the surface offset.
 */
export function cutFaceShell(head: HeadSurface, config: Readonly<EyeConfig>): CutShell {
  const projector = projectorPose(config);
  const facing = projector.direction.clone().negate();
  const part = facingPart(head, facing);
  const temporary = new Mesh(part);
  temporary.matrixWorld.copy(head.headToModel);
  const decal = new DecalGeometry(
    temporary,
    projector.center,
    new Euler().setFromQuaternion(projector.q),
    new Vector3(config.width, config.height, config.projectionDepth),
  );
  part.dispose();

  const positions = decal.getAttribute('position');
  const normals = decal.getAttribute('normal') as Attribute | undefined;
  const count = positions.count;
  const skinIndex = head.geometry.getAttribute('skinIndex') as Attribute;
  const skinWeight = head.geometry.getAttribute('skinWeight') as Attribute;
  const toHeadNormals = new Matrix3().getNormalMatrix(head.modelToHead);
  const outPositions = new Float32Array(count * 3);
  const outNormals = new Float32Array(count * 3);
  const joints = new Uint16Array(count * 4);
  const weights = new Float32Array(count * 4);
  const attachments: EyeAttachment[] = [];
  const point = new Vector3();
  const local = new Vector3();
  const normal = new Vector3();
  let maxTransferError = 0;
  let hint = 0;
  for (let i = 0; i < count; i++) {
    point.fromBufferAttribute(positions, i);
    local.copy(point).applyMatrix4(head.modelToHead);
    // Neighbouring shell vertices lie on the same or nearby triangles: the last answer starts the search.
    const nearest = head.triangles.nearest(local.x, local.y, local.z, hint)!;
    hint = nearest.triangle;
    maxTransferError = Math.max(maxTransferError, nearest.distance);
    const corners = head.triangles.indices.subarray(nearest.triangle * 3, nearest.triangle * 3 + 3);
    attachments.push({ index: i, triangle: [corners[0]!, corners[1]!, corners[2]!], bary: nearest.bary });
    const skin = transferredSkin(corners, nearest.bary, skinIndex, skinWeight);
    joints.set(skin.joints, i * 4);
    weights.set(skin.weights, i * 4);
    if (normals) normal.fromBufferAttribute(normals, i).normalize();
    else normal.copy(facing);
    point.addScaledVector(normal, config.surfaceOffset).applyMatrix4(head.modelToHead);
    point.toArray(outPositions, i * 3);
    normal.applyMatrix3(toHeadNormals).normalize().toArray(outNormals, i * 3);
  }

  const geometry = new BufferGeometry();
  geometry.setAttribute('position', new Float32BufferAttribute(outPositions, 3));
  geometry.setAttribute('normal', new Float32BufferAttribute(outNormals, 3));
  geometry.setAttribute('uv', decal.getAttribute('uv').clone());
  geometry.setAttribute('skinIndex', new Uint16BufferAttribute(joints, 4));
  geometry.setAttribute('skinWeight', new Float32BufferAttribute(weights, 4));
  decal.dispose();
  return {
    geometry,
    attachments,
    stats: { vertices: count, triangles: count / 3, maxTransferError },
    projector,
  };
}
