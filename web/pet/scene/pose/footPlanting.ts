import { MathUtils, Quaternion, Vector3, type Bone, type Object3D } from 'three';
import type { BoneTable } from './skeletonPose';

/** A foot bone and the root-local height of its rest position (its sole). */
export interface FootRecord {
  bone: Bone;
  sole: number;
}

const scratch = new Vector3();

/** Root-local height of a bone's world position (world matrices must be current). */
export function rootHeight(root: Object3D, bone: Object3D): number {
  bone.getWorldPosition(scratch);
  return root.worldToLocal(scratch).y;
}

/** "foot.L" then "foot.R", where present, with their soles in the current (rest) pose. */
export function findFeet(bones: BoneTable, root: Object3D): FootRecord[] {
  root.updateWorldMatrix(true, true);
  const feet: FootRecord[] = [];
  for (const name of ['foot.L', 'foot.R']) {
    const bone = bones.boneByName(name);
    if (bone) feet.push({ bone, sole: rootHeight(root, bone) });
  }
  return feet;
}

/** The foot standing lowest relative to its sole (the earlier one on a tie), and how far above it is. */
export function lowestFoot(root: Object3D, feet: FootRecord[]): { foot: FootRecord; height: number } | null {
  let best: { foot: FootRecord; height: number } | null = null;
  for (const foot of feet) {
    const height = rootHeight(root, foot.bone) - foot.sole;
    if (!best || height < best.height) best = { foot, height };
  }
  return best;
}

const o = new Vector3();
const a = new Vector3();
const l = new Vector3();
const t = new Vector3();
const f = new Vector3();
const b = new Vector3();
const p = new Vector3();
const from = new Vector3();
const to = new Vector3();
const footRotation = new Quaternion();
const turn = new Quaternion();
const world = new Quaternion();
const parentWorld = new Quaternion();

/** Turns `bone` in world space so that the direction `from` becomes `to`; refreshes it and its descendants. */
function alignBone(bone: Object3D, fromDirection: Vector3, toDirection: Vector3): void {
  turn.setFromUnitVectors(fromDirection.normalize(), toDirection.normalize());
  bone.getWorldQuaternion(world).premultiply(turn);
  if (bone.parent) bone.parent.getWorldQuaternion(parentWorld);
  else parentWorld.identity();
  bone.quaternion.copy(parentWorld.invert().multiply(world));
  bone.updateWorldMatrix(false, true);
}

/**
 * While walking, plants the lower foot at its rest height: a two-bone solve of hip and knee towards the foot's
 * position at sole height (clamped to the leg's reach), keeping the foot's world orientation.
 */
export function solveFootPlant(root: Object3D, feet: FootRecord[]): void {
  root.updateWorldMatrix(true, true);
  const lowest = lowestFoot(root, feet);
  if (!lowest) return;
  const foot = lowest.foot.bone;
  const knee = foot.parent as Bone | null;
  const hip = knee?.parent as Bone | null | undefined;
  if (!knee?.isBone || !hip?.isBone) return;

  hip.getWorldPosition(o);
  knee.getWorldPosition(a);
  foot.getWorldPosition(l);
  foot.getWorldQuaternion(footRotation);

  root.worldToLocal(t.copy(l));
  t.y = lowest.foot.sole;
  root.localToWorld(t);

  const upper = a.distanceTo(o);
  const lower = l.distanceTo(a);
  f.subVectors(t, o);
  const reach = MathUtils.clamp(f.length(), Math.abs(upper - lower) + 0.0001, upper + lower - 0.0001);
  f.normalize();
  t.copy(o).addScaledVector(f, reach);

  b.subVectors(a, o);
  b.addScaledVector(f, -b.dot(f));
  if (b.lengthSq() < 1e-10) {
    b.set(0, 0, 1).applyQuaternion(root.quaternion);
    b.addScaledVector(f, -b.dot(f));
  }
  b.normalize();

  const c = MathUtils.clamp((upper * upper + reach * reach - lower * lower) / (2 * upper * reach), -1, 1);
  p.copy(o).addScaledVector(f, upper * c).addScaledVector(b, upper * Math.sqrt(1 - c * c));

  alignBone(hip, from.subVectors(a, o), to.subVectors(p, o));

  knee.getWorldPosition(a);
  foot.getWorldPosition(l);
  alignBone(knee, from.subVectors(l, a), to.subVectors(t, a));

  if (foot.parent) foot.parent.getWorldQuaternion(parentWorld);
  else parentWorld.identity();
  foot.quaternion.copy(parentWorld.invert().multiply(footRotation));
  foot.updateWorldMatrix(false, true);
}

/** Moves the root down (or up) so that the lowest foot stands exactly at its sole. */
export function groundFeet(model: Object3D, root: Object3D, feet: FootRecord[], weight = 1): void {
  model.updateWorldMatrix(true, true);
  const lowest = lowestFoot(root, feet);
  if (lowest) root.position.y -= weight * lowest.height;
}
