import { describe, expect, it } from 'vitest';
import type { DesktopMode, Direction } from '../../desktop/locomotionState';
import { WALK_HEADING } from './actionDirector';
import type { ActionName } from './actionSet';
import { reactToLocomotion } from './locomotionReaction';
import { directorRig } from '../testing/directorRig';

interface Case {
  scene: ActionName;
  automaticWalk: boolean;
  event: DesktopMode;
  direction: Direction;
  mode: ActionName;
  walking: boolean;
  heading: number;
  reports: number;
}

const cases: Case[] = [
  { scene: 'breath', automaticWalk: false, event: 'walk', direction: 1, mode: 'walk', walking: true, heading: WALK_HEADING, reports: 0 },
  { scene: 'walk', automaticWalk: true, event: 'walk', direction: -1, mode: 'walk', walking: true, heading: -WALK_HEADING, reports: 0 },
  { scene: 'walk', automaticWalk: true, event: 'idle', direction: 0, mode: 'breath', walking: false, heading: 0, reports: 0 },
  { scene: 'walk', automaticWalk: true, event: 'drag', direction: 0, mode: 'breath', walking: false, heading: 0, reports: 0 },
  { scene: 'walk', automaticWalk: true, event: 'fall', direction: 0, mode: 'fall', walking: false, heading: 0, reports: 0 },
  { scene: 'breath', automaticWalk: false, event: 'land', direction: 0, mode: 'land', walking: false, heading: 0, reports: 0 },
  { scene: 'fall', automaticWalk: false, event: 'idle', direction: 0, mode: 'breath', walking: false, heading: 0, reports: 1 },
  { scene: 'land', automaticWalk: false, event: 'idle', direction: 0, mode: 'breath', walking: false, heading: 0, reports: 1 },
  { scene: 'dance', automaticWalk: false, event: 'idle', direction: 0, mode: 'dance', walking: false, heading: 0, reports: 0 },
  { scene: 'lift', automaticWalk: false, event: 'drag', direction: 0, mode: 'lift', walking: false, heading: 0, reports: 0 },
];

describe('locomotion reaction', () => {
  it.each(cases)(
    'scene $scene (walking $automaticWalk) + "$event" $direction → $mode',
    ({ scene, automaticWalk, event, direction, mode, walking, heading, reports }) => {
      const rig = directorRig({ desktop: true });
      rig.director.choose(scene, true);
      rig.director.automaticWalk = automaticWalk;
      reactToLocomotion(rig.director, { mode: event, direction });
      expect(rig.director.mode).toBe(mode);
      expect(rig.director.automaticWalk).toBe(walking);
      expect(rig.director.walkHeadingTarget).toBeCloseTo(heading, 12);
      expect(rig.reports).toHaveLength(reports);
      if (reports) expect(rig.reports[0]).toEqual({ mode: 'breath', paused: false });
    },
  );

  it('does not restart a fall that is already playing', () => {
    const rig = directorRig({ desktop: true });
    rig.director.choose('fall', true);
    rig.director.advanceClips(0.1, 0.1);
    reactToLocomotion(rig.director, { mode: 'fall', direction: 0 });
    expect(rig.director.modeTime).toBeCloseTo(0.1, 12);
  });

  it('keeps the walk state from events that arrive before the model', () => {
    const rig = directorRig({ desktop: true, load: false });
    reactToLocomotion(rig.director, { mode: 'walk', direction: -1 });
    expect(rig.director.mode).toBe('breath');
    expect(rig.director.automaticWalk).toBe(true);
    expect(rig.director.walkHeadingTarget).toBeCloseTo(-WALK_HEADING, 12);
  });
});
