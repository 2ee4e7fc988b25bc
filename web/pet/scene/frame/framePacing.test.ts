import { describe, expect, it } from 'vitest';

import { FramePacer, HELD_WAKE_MS, isResting, nextFrameDelay, type RestSignals } from './framePacing';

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

describe('nextFrameDelay', () => {
  const base = { resting: true, held: false, restFrameInMs: 60, secondsToBlink: 3 };
  it.each<[string, Partial<typeof base>, number | null]>([
    ['moving: the next animation frame', { resting: false, held: true }, null],
    ['at rest: the next rest frame', {}, 60],
    ['held: until the next blink', { held: true, secondsToBlink: 0.4 }, 400],
    ['held, the next blink far off: a second at most', { held: true }, HELD_WAKE_MS],
    ['held, no blink due at all: a second at most', { held: true, secondsToBlink: Number.POSITIVE_INFINITY }, HELD_WAKE_MS],
    ['held, the blink due before the next rest frame: that frame', { held: true, secondsToBlink: 0.01 }, 60],
  ])('%s', (_name, change, expected) => {
    expect(nextFrameDelay({ ...base, ...change })).toBe(expected);
  });
});
