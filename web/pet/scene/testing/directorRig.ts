import { AnimationAction, AnimationMixer } from 'three';
import { ActionDirector, type AnimationReport, type CharacterBody } from '../actions/actionDirector';
import type { ActionName } from '../actions/actionSet';
import { createFixtureModel } from './fixtureModel';

/** Repeats the given values, for deterministic "random" choices. */
export function sequence(...values: number[]): () => number {
  let index = 0;
  return () => values[index++ % values.length];
}

export interface DirectorRig {
  director: ActionDirector;
  body: CharacterBody;
  gesture: { gestureActive: boolean; dragging: boolean };
  mixer: AnimationMixer;
  actions: Map<string, AnimationAction>;
  reports: AnimationReport[];
  shown: ActionName[];
  pauses: boolean[];
  /** One frame of the action part of the pipeline, as the scene runs it. */
  frame(delta: number, rawDelta?: number): void;
}

export function directorRig(options: { desktop?: boolean; random?: () => number; load?: boolean } = {}): DirectorRig {
  const model = createFixtureModel();
  const mixer = new AnimationMixer(model.scene);
  const actions = new Map(model.animations.map((clip) => [clip.name, mixer.clipAction(clip)] as const));
  const body: CharacterBody = { lift: 0, x: 0 };
  const gesture = { gestureActive: false, dragging: false };
  const reports: AnimationReport[] = [];
  const shown: ActionName[] = [];
  const pauses: boolean[] = [];
  const director = new ActionDirector({
    desktop: options.desktop ?? false,
    body,
    gesture,
    random: options.random ?? sequence(0.5),
    report: (state) => reports.push(state),
    view: { showAction: (action) => shown.push(action), showPause: (paused) => pauses.push(paused) },
  });
  if (options.load !== false) director.attachClips(mixer, actions);
  const frame = (delta: number, rawDelta = delta): void => {
    const animDelta = director.paused ? 0 : delta * director.speed;
    director.keepElapsed(rawDelta);
    director.advanceClips(delta, animDelta);
    director.runTransitions();
  };
  return { director, body, gesture, mixer, actions, reports, shown, pauses, frame };
}
