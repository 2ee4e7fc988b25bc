import { Box3 } from 'three';
import { rootHeight } from '../pose/footPlanting';
import { describe, expect, it } from 'vitest';
import { ActionClips } from '../actions/actionSet';
import { poseRig } from '../testing/poseRig';
import { hasShippedModel, loadShippedModel } from '../testing/shippedModel';

describe.skipIf(!hasShippedModel())('the shipped model', () => {
  it('sets up with its bones, meshes, clips, hair, head and feet', async () => {
    const rig = poseRig({ model: await loadShippedModel() });
    const { character } = rig;
    expect(character.info.bones).toHaveLength(53);
    expect(character.meshList.map((mesh) => mesh.name)).toEqual([
      '内搭短袖', '右靴', '头', '头发', '立方体001', '身体', '长外套', '长裤',
    ]);
    for (const clip of Object.values(ActionClips)) expect(character.info.clips).toContain(clip);
    expect(character.headTilt).not.toBeNull();
    expect(character.hair).not.toBeNull();
    expect(character.feet.map((foot) => foot.bone.name)).toEqual(['footL', 'footR']);
    expect(character.gripBone?.name).toBe('neck');
    // Raised onto the ground: the lowest point of the pose at load lies on y = 0.
    character.model.updateMatrixWorld(true);
    const box = new Box3().setFromObject(character.model, true);
    expect(box.min.y).toBeCloseTo(0, 3);
  });

  it('animates every action with the feet on the ground where grounding applies', async () => {
    const rig = poseRig({ model: await loadShippedModel(), desktop: true });
    for (const action of ['breath', 'walk', 'wave', 'dance', 'jump', 'lift', 'fall', 'land', 'breath']) {
      rig.director.choose(action, true);
      for (let i = 0; i < 90; i++) {
        rig.run(1);
        if (rig.director.mode === 'breath' || rig.director.mode === 'land' || rig.director.mode === 'fall') {
          // The root went down by exactly how far the lowest foot stood above its sole (in root space), below the
          // drawn lift height (which follows a drop of the lift to 0 within 0.2 s).
          const above = Math.min(...rig.character.feet.map((foot) => rootHeight(rig.root, foot.bone) - foot.sole));
          expect(rig.root.position.y + above).toBeCloseTo(rig.composer.liftDrawn, 9);
        }
      }
      expect(Number.isFinite(rig.root.position.y)).toBe(true);
    }
    const hair = rig.character.hair!.snapshot();
    expect(hair.rootError).toBe(0);
    expect(hair.movingVertices).toBeGreaterThan(0);
    expect(hair.maxDisplacement).toBeGreaterThan(0);
  });
});
