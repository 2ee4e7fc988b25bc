import { Group, Quaternion, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { headTiltFor, poseHead } from './headPose';
import { poseRig } from '../testing/poseRig';

const DEG = Math.PI / 180;

function headRig() {
  const rig = poseRig();
  const head = rig.character.bones.boneByName('head')!;
  const tilt = rig.character.headTilt!;
  return { rig, head, tilt, model: rig.character.model };
}

/** Where the head's face (+z) points in world space. */
const facing = (head: import('three').Object3D): Vector3 =>
  new Vector3(0, 0, 1).applyQuaternion(head.getWorldQuaternion(new Quaternion()));

describe('head pose', () => {
  it('tips the head back by 5° about the model\'s sideways axis: the face looks slightly up', () => {
    const { head, tilt, model } = headRig();
    expect(2 * Math.acos(Math.min(1, Math.abs(tilt.w)))).toBeCloseTo(5 * DEG, 10);
    const before = facing(head);
    poseHead(model, head, { tilt, weight: 0, pitch: 0, look: { yaw: 0, pitch: 0 } });
    const after = facing(head);
    expect(after.angleTo(before)).toBeCloseTo(5 * DEG, 6);
    expect(after.y).toBeGreaterThan(before.y);
  });

  it('takes the tilt axis through the model\'s and the head parent\'s rotations', () => {
    const model = new Group();
    const parent = new Group();
    const head = new Group();
    model.rotation.y = Math.PI / 2; // the model's sideways axis is now world −z
    parent.rotation.x = 0.4;
    model.add(parent);
    parent.add(head);
    model.updateMatrixWorld(true);
    const tilt = headTiltFor(model, head);
    head.quaternion.premultiply(tilt);
    const turned = head.getWorldQuaternion(new Quaternion());
    const expected = new Quaternion()
      .setFromAxisAngle(new Vector3(1, 0, 0).applyQuaternion(model.quaternion), -5 * DEG)
      .multiply(parent.getWorldQuaternion(new Quaternion()));
    expect(turned.angleTo(expected)).toBeLessThan(1e-6);
  });

  it('droops a hanging head by 32° × weight + 0.3 × pitch after the tilt', () => {
    const { head, tilt, model } = headRig();
    const sampled = head.quaternion.clone();
    poseHead(model, head, { tilt, weight: 0.5, pitch: 0.1, look: { yaw: 0, pitch: 0 } });
    // Both turn about the same sideways axis here: −5° + 16° + 0.03 rad.
    expect(head.quaternion.angleTo(sampled)).toBeCloseTo(11 * DEG + 0.03, 9);
  });

  it('turns the head towards the look, about the model\'s up axis then its sideways axis', () => {
    const { head, tilt, model } = headRig();
    const plain = head.quaternion.clone();
    const beforeLook = poseHead(model, head, { tilt, weight: 0, pitch: 0, look: { yaw: 20, pitch: 0 } });
    expect(beforeLook.angleTo(new Quaternion().copy(tilt).multiply(plain))).toBeLessThan(1e-9);
    const face = facing(head);
    // A positive yaw turns the face towards +x (screen right).
    expect(Math.atan2(face.x, face.z)).toBeCloseTo(20 * DEG, 6);
  });
});
