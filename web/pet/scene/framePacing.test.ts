import { describe, expect, it } from 'vitest';

import { FramePacer, isResting, type RestSignals } from './framePacing';

const resting: RestSignals = {
  desktop: true,
  mode: 'breath',
  paused: false,
  dragging: false,
  gestureActive: false,
  liftWeight: 0,
  headTurning: false,
  blinking: false,
  secondsSinceWindowMoved: 10,
};

describe('isResting', () => {
  it.each<[string, Partial<RestSignals>, boolean]>([
    ['breathing in place', {}, true],
    ['paused in any action', { mode: 'dance', paused: true }, true],
    ['in the browser preview', { desktop: false }, false],
    ['walking', { mode: 'walk' }, false],
    ['falling', { mode: 'fall' }, false],
    ['an action playing', { mode: 'wave' }, false],
    ['carried', { dragging: true }, false],
    ['pressed, not yet lifted', { gestureActive: true }, false],
    ['legs still swinging after a lift', { liftWeight: 0.2 }, false],
    ['head turning towards the pointer', { headTurning: true }, false],
    ['a blink playing', { blinking: true }, false],
    ['paused, a blink playing', { mode: 'dance', paused: true, blinking: true }, false],
    ['hair still settling after the window moved', { secondsSinceWindowMoved: 0.5 }, false],
  ])('%s', (_name, change, expected) => {
    expect(isResting({ ...resting, ...change })).toBe(expected);
  });
});

describe('FramePacer', () => {
  function drawnFrames(resting: boolean, seconds: number): number {
    const pacer = new FramePacer();
    let drawn = 0;
    for (let t = 0; t < seconds * 1000; t += 1000 / 60) if (pacer.isDue(t, resting)) drawn++;
    return drawn;
  }

  it('draws every frame while the picture moves', () => {
    expect(drawnFrames(false, 2)).toBe(120);
  });

  it('draws about ten frames a second at rest, evenly', () => {
    expect(drawnFrames(true, 2)).toBe(20);
  });

  it('draws at once when motion starts again', () => {
    const pacer = new FramePacer();
    expect(pacer.isDue(0, true)).toBe(true);
    expect(pacer.isDue(16, true)).toBe(false);
    expect(pacer.isDue(33, false)).toBe(true);
  });
});
