import { Vector2, type Camera, type Intersection, type Mesh, type Object3D, type Raycaster, type SkinnedMesh } from 'three';

export type EyeSide = 'left' | 'right';

/** What a press hit: the eye (in the eye texture's own left and right), whether the head, and which mesh. */
export interface PickResult {
  side: EyeSide | null;
  head: boolean;
  mesh: string;
}

/** Meshes whose hit counts as the head (the last one is a small piece on the front of the head). */
export const HEAD_MESHES: readonly string[] = Object.freeze(['头', '头发', '立方体001']);

/** The eye decal as picking needs it. */
export interface EyeTarget {
  decal: Object3D;
  /** How far the decal lies out from the head surface, scene units. */
  surfaceOffset: number;
  sideAt(uv: Vector2): EyeSide | null;
}

export interface ClientRect {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Normalised device coordinates of a client point over the canvas's rectangle. */
export function pointerNdc(point: { clientX: number; clientY: number }, rect: ClientRect, target = new Vector2()): Vector2 {
  return target.set(((point.clientX - rect.left) / rect.width) * 2 - 1, -((point.clientY - rect.top) / rect.height) * 2 + 1);
}

export function setPointerRay(raycaster: Raycaster, camera: Camera, point: { clientX: number; clientY: number }, rect: ClientRect): void {
  raycaster.setFromCamera(pointerNdc(point, rect), camera);
}

const isSkinned = (object: Object3D): object is SkinnedMesh => (object as SkinnedMesh).isSkinnedMesh === true;

/**
 * Brings the model into this frame's pose for ray tests: world matrices (with the skinned meshes' bind
 * inverses) and, for skinned meshes, bounding volumes of the current pose, since three.js keeps the first ones
 * it computed and would reject rays at limbs that have moved out of them.
 */
export function preparePicking(model: Object3D, targets: readonly Object3D[]): void {
  model.parent?.updateWorldMatrix(true, false);
  model.updateMatrixWorld(true);
  for (const target of targets) {
    if (!isSkinned(target)) continue;
    target.updateMatrixWorld(true);
    target.skeleton.update();
    target.computeBoundingBox();
    target.computeBoundingSphere();
  }
}

function nearestHit(raycaster: Raycaster, objects: readonly Object3D[]): Intersection | null {
  let nearest: Intersection | null = null;
  for (const object of objects) {
    // Each object alone: the eye decal hangs beside the meshes, never inside them.
    const hit = raycaster.intersectObject(object, false)[0];
    if (hit && (!nearest || hit.distance < nearest.distance)) nearest = hit;
  }
  return nearest;
}

/**
 * The character under the ray: the nearest mesh hit; the eye decal decides the side when it lies no more than
 * two surface offsets beyond that hit.
 */
export function pickWithRay(raycaster: Raycaster, meshes: readonly Mesh[], eye: EyeTarget | null): PickResult | null {
  const hit = nearestHit(raycaster, meshes);
  if (!hit) return null;
  let side: EyeSide | null = null;
  if (eye) {
    const decalHit = raycaster.intersectObject(eye.decal, false)[0];
    if (decalHit && decalHit.uv && decalHit.distance <= hit.distance + 2 * eye.surfaceOffset) side = eye.sideAt(decalHit.uv);
  }
  const mesh = hit.object.name;
  return { side, head: side !== null || HEAD_MESHES.includes(mesh), mesh };
}
