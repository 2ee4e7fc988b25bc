import { AnimationMixer, LoopOnce, Quaternion, Vector3, type Bone } from 'three';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCharacter, type LoadedCharacter } from './testSupport/loadCharacter';

let model: LoadedCharacter;
beforeAll(async () => {
  model = await loadCharacter();
});

const JUMP_CLIPS = ['Jump_Start', 'Jump_Loop', 'Jump_Land'];
/** The bind pose holds the arms 40° below horizontal, out to the sides. */
const BIND_DROP = (40 * Math.PI) / 180;

describe('jump clips', () => {
  it('never hold the arms out to the sides like the rest pose, and never turn a bone by more than 35° from one key to the next', () => {
    const skeleton = model.meshes[0]!.skeleton;
    const bone = (name: string) => skeleton.getBoneByName(name) as Bone;
    const mixer = new AnimationMixer(model.scene);
    const faults: string[] = [];
    for (const name of JUMP_CLIPS) {
      const clip = model.animations.find((entry) => entry.name === name)!;
      mixer.stopAllAction();
      // Played once and held, as the scene holds the landing: a repeating action would wrap at the last key.
      const action = mixer.clipAction(clip).setLoop(LoopOnce, 1).play();
      action.clampWhenFinished = true;
      let previous: Map<string, Quaternion> | null = null;
      for (const time of clip.tracks[0]!.times) {
        mixer.setTime(time);
        model.scene.updateMatrixWorld(true);
        const chest = bone('chest').getWorldQuaternion(new Quaternion()).invert();
        for (const [side, sign] of [['L', 1], ['R', -1]] as const) {
          const shoulder = bone(`upper_arm${side}`).getWorldPosition(new Vector3());
          const elbow = bone(`lower_arm${side}`).getWorldPosition(new Vector3());
          const arm = elbow.sub(shoulder).normalize().applyQuaternion(chest);
          const bind = new Vector3(sign * Math.cos(BIND_DROP), -Math.sin(BIND_DROP), 0);
          const where = `${name} @${time.toFixed(3)} arm ${side}`;
          if (Math.abs(arm.x) > 0.75) faults.push(`${where} points sideways (${arm.toArray().map((n) => n.toFixed(2))})`);
          if (arm.angleTo(bind) < (30 * Math.PI) / 180) faults.push(`${where} is within 30° of the rest pose`);
        }
        const rotations = new Map(skeleton.bones.map((entry) => [entry.name, entry.quaternion.clone()]));
        for (const [boneName, rotation] of previous ?? []) {
          const step = (2 * Math.acos(Math.min(1, Math.abs(rotation.dot(rotations.get(boneName)!)))) * 180) / Math.PI;
          if (step > 35) faults.push(`${name} @${time.toFixed(3)} ${boneName} turns ${step.toFixed(0)}° in one key`);
        }
        previous = rotations;
      }
      action.stop();
    }
    expect(faults).toEqual([]);
  });
});
