import { Quaternion, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { findFeet, groundFeet, lowestFoot, rootHeight, solveFootPlant } from './footPlanting';
import { poseRig } from '../testing/poseRig';

function legPoints(foot: import('three').Object3D): Vector3[] {
  const knee = foot.parent!;
  return [knee.parent!, knee, foot].map((bone) => bone.getWorldPosition(new Vector3()));
}

describe('solveFootPlant', () => {
  it('puts the lower foot at its sole, bending the knee forward and keeping the foot orientation', () => {
    const rig = poseRig();
    const bones = rig.character.bones;
    const feet = rig.character.feet;
    rig.root.rotation.y = 0.7; // the body walks turned; the solve works in the root's frame
    // Lower the hips by 0.2: both feet sink below the ground; the right leg swings back, so the left is lower.
    bones.boneByName('hips')!.position.y -= 0.2;
    bones.boneByName('upper_leg.R')!.rotateX(-0.3);
    rig.root.updateMatrixWorld(true);
    const footL = bones.boneByName('foot.L')!;
    expect(lowestFoot(rig.root, feet)!.foot.bone).toBe(footL);
    const orientation = footL.getWorldQuaternion(new Quaternion());
    const [, , before] = legPoints(footL);
    const sideways = rig.root.worldToLocal(before.clone());

    solveFootPlant(rig.root, feet);

    const [hip, knee, foot] = legPoints(footL);
    expect(rootHeight(rig.root, footL)).toBeCloseTo(feet[0].sole, 9);
    // The foot moved straight up in the root's frame.
    const local = rig.root.worldToLocal(foot.clone());
    expect(local.x).toBeCloseTo(sideways.x, 9);
    expect(local.z).toBeCloseTo(sideways.z, 9);
    // Segment lengths are kept; the knee lies in front of the hip-foot line (the root's +z side).
    expect(hip.distanceTo(knee)).toBeCloseTo(0.5009, 3);
    expect(knee.distanceTo(foot)).toBeCloseTo(0.5009, 3);
    const kneeLocal = rig.root.worldToLocal(knee.clone());
    const middle = rig.root.worldToLocal(hip.clone().lerp(foot, 0.5));
    expect(kneeLocal.z).toBeGreaterThan(middle.z);
    expect(footL.getWorldQuaternion(new Quaternion()).angleTo(orientation)).toBeLessThan(1e-6);
  });

  it('stretches the leg to u + d − 0.0001 when the sole is out of reach', () => {
    const rig = poseRig();
    const bones = rig.character.bones;
    bones.boneByName('hips')!.position.y += 0.3;
    solveFootPlant(rig.root, rig.character.feet);
    const footL = bones.boneByName('foot.L')!;
    const [hip, knee, foot] = legPoints(footL);
    expect(hip.distanceTo(foot)).toBeCloseTo(hip.distanceTo(knee) + knee.distanceTo(foot) - 0.0001, 9);
    expect(rootHeight(rig.root, footL)).toBeGreaterThan(rig.character.feet[0].sole + 0.25);
  });

  it('does nothing without feet, or when the foot has no two bone ancestors', () => {
    const rig = poseRig();
    const before = rig.character.bones.names.map((name) => rig.character.bones.bones.get(name)!.quaternion.toArray());
    solveFootPlant(rig.root, []);
    const orphan = rig.character.bones.boneByName('foot.L')!;
    const knee = orphan.parent!;
    const hip = knee.parent!;
    // A foot hanging directly below the armature group: its grandparent is no bone.
    rig.character.model.attach(orphan);
    solveFootPlant(rig.root, [{ bone: orphan, sole: 1 }]);
    expect(knee.quaternion.toArray()).toEqual(before[rig.character.bones.names.indexOf(knee.name)]);
    expect(hip.quaternion.toArray()).toEqual(before[rig.character.bones.names.indexOf(hip.name)]);
    const after = rig.character.bones.names.map((name) => rig.character.bones.bones.get(name)!.quaternion.toArray());
    expect(after).toEqual(before);
  });
});

describe('groundFeet', () => {
  it('moves the root so that the lowest foot stands on its sole, from above or below', () => {
    for (const shift of [0.3, -0.2]) {
      const rig = poseRig();
      rig.character.bones.boneByName('hips')!.position.y += shift;
      rig.root.position.y = 0.1;
      groundFeet(rig.character.model, rig.root, rig.character.feet);
      expect(rig.root.position.y).toBeCloseTo(0.1 - shift, 9);
    }
  });

  it('takes the soles at load from the rest pose, in the root group space', () => {
    const rig = poseRig();
    const soles = findFeet(rig.character.bones, rig.root).map((foot) => foot.sole);
    expect(soles).toEqual(rig.character.feet.map((foot) => foot.sole));
  });
});
