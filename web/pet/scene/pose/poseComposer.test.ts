import { Quaternion, Vector3 } from 'three';
import { describe, expect, it } from 'vitest';
import { rootHeight } from './footPlanting';
import { poseRig, type PoseRig } from '../testing/poseRig';

const FRAME = 1 / 60;

function worldQuaternion(rig: PoseRig, name: string): Quaternion {
  return rig.character.bones.boneByName(name)!.getWorldQuaternion(new Quaternion());
}

/** World orientation of a bone had it kept its sampled local rotation (its ancestors as they are now). */
function sampledWorldQuaternion(rig: PoseRig, name: string): Quaternion {
  const bone = rig.character.bones.boneByName(name)!;
  const parent = bone.parent!.getWorldQuaternion(new Quaternion());
  return parent.multiply(rig.character.sampledPose.get(bone.name)!.quaternion);
}

function expectQuaternion(actual: Quaternion, expected: Quaternion, digits = 6): void {
  // q and −q are the same rotation.
  const sign = actual.dot(expected) < 0 ? -1 : 1;
  actual.toArray().forEach((value, i) => expect(sign * value).toBeCloseTo(expected.toArray()[i], digits));
}

describe('pose pipeline', () => {
  it('scales the chest with the breath at the scene time, afresh every frame', () => {
    const rig = poseRig();
    for (const frames of [1, 37, 90]) {
      rig.run(frames);
      const s = Math.sin(1.8 * rig.director.time);
      const chest = rig.character.bones.boneByName('chest')!;
      expect(chest.scale.x).toBeCloseTo(1 + 0.008 * s, 10);
      expect(chest.scale.y).toBeCloseTo(1 + 0.009 * s, 10);
      expect(chest.scale.z).toBeCloseTo(1 + 0.016 * s, 10);
    }
  });

  it('breathes at a quarter of the frequency at speed 0.25', () => {
    const rig = poseRig();
    rig.director.setSpeed(0.25);
    rig.run(60);
    expect(rig.director.time).toBeCloseTo(0.25, 9);
    const chest = rig.character.bones.boneByName('chest')!;
    expect(chest.scale.z).toBeCloseTo(1 + 0.016 * Math.sin(1.8 * 0.25), 10);
  });

  it('ramps the wave in over 0.125 s of wall-clock time at speed 2', () => {
    const rig = poseRig();
    rig.director.setSpeed(2);
    rig.director.choose('wave');
    rig.composer.idlePoseWeight = 0; // keep the stance out of the comparison
    const expected = (a: number): Quaternion =>
      new Quaternion()
        .setFromAxisAngle(new Vector3(1, 0, 0), -0.7 * a)
        .multiply(new Quaternion().setFromAxisAngle(new Vector3(0, 0, 1), -1.05 * a));
    for (const [frames, a] of [
      [5, 0.5],
      [5, 1],
      [30, 1],
    ] as const) {
      rig.run(frames, 0.0125);
      const turned = worldQuaternion(rig, 'upper_arm.R').multiply(sampledWorldQuaternion(rig, 'upper_arm.R').invert());
      expectQuaternion(turned, expected(a));
    }
  });

  it.each([
    { modeTime: 0.2875, height: 0.5 * Math.sin(Math.PI / 4) },
    { modeTime: 0.575, height: 0.5 },
    { modeTime: 1.15, height: 0 },
  ])('raises the body by the hop height $height at $modeTime s into a jump', ({ modeTime, height }) => {
    const rig = poseRig();
    rig.director.choose('jump');
    const step = 0.0125;
    rig.run(Math.round(modeTime / step), step);
    expect(rig.director.mode).toBe('jump');
    expect(rig.root.position.y).toBeCloseTo(height, 6);
  });

  it.each(['breath', 'land', 'fall'] as const)('grounding keeps the lowest foot at its sole above the lift height during %s', (action) => {
    const rig = poseRig({ desktop: true });
    rig.director.choose(action);
    let lowestRoot = 0;
    for (let i = 0; i < 70; i++) {
      rig.run(1);
      lowestRoot = Math.min(lowestRoot, rig.root.position.y);
      const worldAboveSole = Math.min(
        ...rig.character.feet.map((foot) => foot.bone.getWorldPosition(new Vector3()).y - foot.sole),
      );
      expect(worldAboveSole).toBeCloseTo(rig.body.lift, 9);
    }
    // The landing clip crouches: the root had to move down for the feet to stay on the ground.
    if (action === 'land') expect(lowestRoot).toBeLessThan(-0.05);
  });

  it('plants one foot at its sole on every walking frame (or stretches its leg towards it)', () => {
    const rig = poseRig();
    rig.director.choose('walk');
    for (let i = 0; i < 80; i++) {
      rig.run(1);
      const onSole = rig.character.feet.some((foot) => {
        const height = rootHeight(rig.root, foot.bone) - foot.sole;
        const knee = foot.bone.parent!;
        const [o, a, l] = [knee.parent!, knee, foot.bone].map((bone) => bone.getWorldPosition(new Vector3()));
        const stretched = Math.abs(o.distanceTo(l) - (o.distanceTo(a) + a.distanceTo(l) - 0.0001)) < 1e-6;
        return Math.abs(height) < 1e-6 || stretched;
      });
      expect(onSole).toBe(true);
    }
    // The walk lowers the hips below their rest position.
    const hips = rig.character.bones.boneByName('hips')!;
    expect(hips.position.y).toBeCloseTo(rig.character.restPose.get('hips')!.position.y - 0.035, 10);
  });

  it('turns the body to the walking heading and back, damped at rate 10', () => {
    const rig = poseRig();
    rig.director.walkHeadingTarget = 0.5;
    rig.run(1, 0.05);
    expect(rig.root.rotation.y).toBeCloseTo(0.5 * (1 - Math.exp(-0.5)), 10);
    rig.run(200, 0.05);
    expect(rig.root.rotation.y).toBe(0.5);
  });

  it('lifts to 0.55 in the preview and hangs with swinging legs and a drooping head', () => {
    const rig = poseRig();
    rig.director.choose('lift');
    rig.run(1, 0.05);
    expect(rig.body.lift).toBeCloseTo(0.55 * (1 - Math.exp(-7 * 0.05)), 10);
    rig.run(120);
    expect(rig.body.lift).toBeCloseTo(0.55, 4);
    expect(rig.root.position.y).toBeCloseTo(0.55, 4); // no grounding while lifted
    expect(rig.lift.weight).toBeGreaterThan(0.99);
    // Knees bent backwards by the hanging layer: the lower leg no longer has its sampled rotation.
    const knee = worldQuaternion(rig, 'lower_leg.L').angleTo(sampledWorldQuaternion(rig, 'lower_leg.L'));
    expect(knee).toBeGreaterThan(0.1);
    const head = rig.character.bones.boneByName('head')!;
    const sampledHead = rig.character.sampledPose.get('head')!.quaternion;
    // Tilt −5° and droop +32° × weight turn about the same sideways axis in this rig.
    expect(head.quaternion.angleTo(sampledHead)).toBeCloseTo((32 * rig.lift.weight - 5) * (Math.PI / 180), 2);
  });

  it('uses the drag height of a carried character in desktop mode, at rate 7 up and down', () => {
    const rig = poseRig({ desktop: true });
    rig.director.choose('lift');
    Object.assign(rig.drag, { gestureActive: true, dragging: true, dragHeight: 0.35, dragTurnTarget: -Math.PI / 4 });
    rig.run(200);
    expect(rig.body.lift).toBeCloseTo(0.35, 6);
    expect(rig.composer.dragTurn).toBe(-Math.PI / 4);
    Object.assign(rig.drag, { gestureActive: false, dragging: false, dragHeight: null, dragTurnTarget: 0 });
    rig.director.choose('breath');
    rig.run(1, 0.05);
    expect(rig.body.lift).toBeCloseTo(0.35 * Math.exp(-7 * 0.05), 10);
  });

  it('lets the hanging legs fade out with the weight when a dance follows the lift', () => {
    const rig = poseRig();
    rig.director.choose('lift');
    rig.lift.velocity = { x: 10, y: 4 };
    rig.run(60);
    rig.director.choose('dance');
    const deviation = (): number =>
      worldQuaternion(rig, 'upper_leg.L').angleTo(sampledWorldQuaternion(rig, 'upper_leg.L'));
    rig.run(1);
    const early = deviation();
    expect(early).toBeGreaterThan(0.01);
    rig.run(120);
    expect(deviation()).toBeLessThan(early / 50);
  });

  it('does not drift while paused: a paused wave keeps its raised arm, frame after frame', () => {
    const rig = poseRig();
    rig.director.choose('wave');
    rig.run(40);
    rig.director.togglePause();
    rig.run(1);
    const first = rig.character.bones.names.map((name) => rig.character.bones.bones.get(name)!.quaternion.toArray());
    const rootY = rig.root.position.y;
    rig.run(30);
    const later = rig.character.bones.names.map((name) => rig.character.bones.bones.get(name)!.quaternion.toArray());
    expect(later).toEqual(first);
    expect(rig.root.position.y).toBe(rootY);
    const raised = worldQuaternion(rig, 'upper_arm.R').angleTo(sampledWorldQuaternion(rig, 'upper_arm.R'));
    expect(raised).toBeGreaterThan(1);
  });

  it('shows the ±3° stance in idlePoseComparison and leaves the pose as it was', () => {
    const rig = poseRig();
    rig.run(10);
    const { sampled, adjusted } = rig.composer.idlePoseComparison();
    expect(Object.keys(adjusted).sort()).toEqual(['footL', 'footR', 'handL', 'handR']);
    // Each leg turns by 3° about its hip in the body's facing plane: the foot moves sideways by about
    // hip-to-foot length × sin 3°. "upper_leg.L" (at +x in this rig) turns by −3°, towards −x.
    const legLength = 1.0;
    expect(adjusted.footL[0] - sampled.footL[0]).toBeCloseTo(-legLength * Math.sin(Math.PI / 60), 2);
    expect(adjusted.footR[0] - sampled.footR[0]).toBeCloseTo(legLength * Math.sin(Math.PI / 60), 2);
    expect(adjusted.handL[1]).toBeGreaterThan(sampled.handL[1]); // arms away from the body
    const again = rig.composer.idlePoseComparison();
    expect(again.adjusted).toEqual(adjusted);
  });

  it.each([
    { name: 'head bone', options: { withHead: false } },
    { name: 'hair mesh', options: { withHair: false } },
    { name: 'foot bones', options: { withFeet: false } },
  ])('animates a model without its $name', ({ options }) => {
    const rig = poseRig(options);
    for (const action of ['breath', 'walk', 'lift', 'wave', 'jump', 'land', 'fall']) {
      rig.director.choose(action);
      rig.run(20);
    }
    expect(Number.isFinite(rig.root.position.y)).toBe(true);
    if (options.withHead === false) {
      expect(rig.character.headTilt).toBeNull();
      expect(rig.character.hair).toBeNull();
    }
    if (options.withHair === false) expect(rig.character.hair).toBeNull();
    if (options.withFeet === false) {
      expect(rig.character.feet).toEqual([]);
      rig.director.choose('land');
      rig.run(3);
      expect(rig.root.position.y).toBe(rig.body.lift); // nothing grounds it
    }
  });

  it('moves the hair with the head while the character hangs', () => {
    const rig = poseRig();
    rig.director.choose('lift');
    rig.lift.velocity = { x: 12, y: 0 };
    rig.run(40);
    const hair = rig.character.hair!.snapshot();
    expect(hair.updates).toBe(39); // the first frame only starts the history
    expect(hair.maxDisplacement).toBeGreaterThan(0.001);
    expect(hair.rootError).toBe(0);
  });

  it('records soles at load in root space, on the raised model', () => {
    const rig = poseRig();
    for (const foot of rig.character.feet) {
      expect(foot.sole).toBeCloseTo(rootHeight(rig.root, foot.bone), 12);
      expect(foot.sole).toBeGreaterThan(0.1);
    }
    expect(rig.character.info.size[1]).toBeGreaterThan(2.5);
  });
});
