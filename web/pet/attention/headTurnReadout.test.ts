import { Quaternion } from 'three';
import { describe, expect, it } from 'vitest';
import { poseHead } from '../scene/pose/headPose';
import { poseRig } from '../scene/testing/poseRig';
import { measuredHeadTurn } from './headTurnReadout';

describe('measured head turn', () => {
  it.each([
    ['straight ahead', 0, 0],
    ['right', 12, 0],
    ['left and up', -15, -10],
    ['down', 0, 8],
  ])('reads back the look the pose applied to the head bone: %s', (_name, yaw, pitch) => {
    const rig = poseRig();
    rig.root.rotation.set(0.1, 0.4, 0); // the model turned and tipped: the turn is still read in its frame
    rig.root.updateMatrixWorld(true);
    const { model, headBone, headTilt } = rig.character;
    const before = new Quaternion();
    poseHead(model, headBone!, { tilt: headTilt!, weight: 0, pitch: 0, look: { yaw, pitch } }, before);
    const measured = measuredHeadTurn(model, headBone!, before);
    expect(measured.yawDegrees).toBeCloseTo(yaw, 1);
    expect(measured.pitchDegrees).toBeCloseTo(pitch, 1);
  });
});
