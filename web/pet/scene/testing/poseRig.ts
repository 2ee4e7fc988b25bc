import { Group, Scene } from 'three';
import { ActionDirector } from '../actions/actionDirector';
import { setUpCharacter, type Character } from '../model/character';
import { restingDrag, type DragState } from '../pointer/dragState';
import { LiftPhysics } from '../physics/liftPhysics';
import type { LoadedModel } from '../model/modelLoading';
import { PoseComposer } from '../pose/poseComposer';
import { RootBody } from '../actions/rootBody';
import { createFixtureModel, type FixtureOptions } from './fixtureModel';
import { sequence } from './directorRig';

export interface PoseRig {
  scene: Scene;
  root: Group;
  character: Character;
  director: ActionDirector;
  body: RootBody;
  lift: LiftPhysics;
  drag: DragState;
  look: { yaw: number; pitch: number };
  composer: PoseComposer;
  /** Runs `frames` frames of `delta` seconds (hair included, as the frame loop does). */
  run(frames: number, delta?: number): void;
}

export interface PoseRigOptions extends FixtureOptions {
  desktop?: boolean;
  random?: () => number;
  /** A loaded model to use instead of the fixture. */
  model?: LoadedModel;
}

/** The scene's animation side without renderer: character, actions, physics and pose, as the frame runs them. */
export function poseRig(options: PoseRigOptions = {}): PoseRig {
  const scene = new Scene();
  const root = new Group();
  scene.add(root);
  const model = options.model ?? createFixtureModel(options);
  const character = setUpCharacter(model.scene, model.animations, root);
  const body = new RootBody(root);
  const drag = restingDrag();
  const director = new ActionDirector({
    desktop: options.desktop ?? false,
    body,
    gesture: drag,
    random: options.random ?? sequence(0.99),
  });
  director.attachClips(character.mixer, character.clipActions);
  const lift = new LiftPhysics();
  const look = { yaw: 0, pitch: 0 };
  const composer = new PoseComposer({ character, root, director, lift, drag, look, walkExtent: () => 3 });
  director.choose('breath');
  const run = (frames: number, delta = 1 / 60): void => {
    for (let i = 0; i < frames; i++) {
      composer.frame(delta, delta);
      if (character.hair) {
        character.model.updateMatrixWorld(true);
        character.hair.update(director.paused ? 0 : delta, director.time);
      }
    }
  };
  return { scene, root, character, director, body, lift, drag, look, composer, run };
}
