import { Bone, Quaternion, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { rotateBoneAboutWorldAxis } from './boneRotation';
import { BoneTable, capturePose, restorePose } from './skeletonPose';
import { createFixtureModel } from '../testing/fixtureModel';

describe('bone table', () => {
  it.each([
    ['foot.L', 'footL'],
    ['upper_arm.R', 'upper_armR'],
    ['hips', 'hips'],
    ['index_proximal.L', 'index_proximalL'],
  ])('finds "%s" under the loader name %s', (dotted, loaderName) => {
    const table = new BoneTable(createFixtureModel().scene);
    expect(table.boneByName(dotted)?.name).toBe(loaderName);
  });

  it('counts the 53 bones and misses absent ones', () => {
    const table = new BoneTable(createFixtureModel().scene);
    expect(table.names).toHaveLength(53);
    expect(table.boneByName('tail')).toBeUndefined();
    expect(new BoneTable(createFixtureModel({ withHead: false }).scene).boneByName('head')).toBeUndefined();
  });

  it('restores quaternion, position and scale from a captured pose', () => {
    const table = new BoneTable(createFixtureModel().scene);
    const pose = capturePose(table);
    const chest = table.boneByName('chest')!;
    chest.scale.set(2, 2, 2);
    chest.position.x = 9;
    chest.rotateZ(1);
    restorePose(table, pose);
    expect(chest.scale.toArray()).toEqual([1, 1, 1]);
    expect(chest.position.x).toBe(0);
    expect(chest.quaternion.toArray()).toEqual([0, 0, 0, 1]);
  });
});

describe('rotateBoneAboutWorldAxis', () => {
  it('turns a bone about a world axis, whatever its parents do, and successive calls on a chain compose', () => {
    const parent = new Bone();
    const child = new Bone();
    parent.add(child);
    parent.rotation.set(0.3, -0.8, 0.5);
    child.rotation.set(-0.2, 0.4, 0.1);
    const axis = new Vector3(0, 0, 1);
    const childWorld = child.getWorldQuaternion(new Quaternion());
    const parentWorld = parent.getWorldQuaternion(new Quaternion());
    rotateBoneAboutWorldAxis(parent, axis, 0.6);
    rotateBoneAboutWorldAxis(child, new Vector3(1, 0, 0), -0.4);
    const turn = new Quaternion().setFromAxisAngle(axis, 0.6);
    expect(parent.getWorldQuaternion(new Quaternion()).angleTo(turn.clone().multiply(parentWorld))).toBeLessThan(1e-6);
    const expected = new Quaternion().setFromAxisAngle(new Vector3(1, 0, 0), -0.4).multiply(turn).multiply(childWorld);
    expect(child.getWorldQuaternion(new Quaternion()).angleTo(expected)).toBeLessThan(1e-6);
  });

  it('ignores an absent bone', () => {
    expect(() => rotateBoneAboutWorldAxis(undefined, new Vector3(1, 0, 0), 1)).not.toThrow();
  });
});
