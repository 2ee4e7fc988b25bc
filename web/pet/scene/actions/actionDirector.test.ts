import { describe, expect, it } from 'vitest';
import { formatSpeed } from './actionSet';
import { directorRig } from '../testing/directorRig';

const FRAME = 1 / 60;

describe('choose', () => {
  it('does nothing before the model has loaded or for an unknown action', () => {
    const unloaded = directorRig({ load: false });
    unloaded.director.choose('dance');
    expect(unloaded.director.mode).toBe('breath');

    const rig = directorRig();
    rig.director.choose('breath');
    for (const name of ['fly', '', 'toString', undefined, 3]) rig.director.choose(name);
    expect(rig.director.mode).toBe('breath');
    expect(rig.shown).toEqual(['breath']);
  });

  it('keeps "Idle_Loop" running without restart or fade when wave follows breath', () => {
    const rig = directorRig();
    rig.director.choose('breath');
    for (let i = 0; i < 30; i++) rig.frame(FRAME);
    const idle = rig.actions.get('Idle_Loop')!;
    const clipTime = idle.time;
    expect(clipTime).toBeCloseTo(0.5, 6);
    rig.director.choose('wave');
    expect(rig.director.current).toBe(idle);
    expect(idle.time).toBe(clipTime);
    rig.frame(FRAME);
    expect(idle.getEffectiveWeight()).toBe(1);
    expect(idle.time).toBeCloseTo(clipTime + FRAME, 6);
    expect(rig.director.modeTime).toBeCloseTo(FRAME, 9);
  });

  it('restarts "Jump_Loop" at 0 without a cross-fade when jump is chosen twice', () => {
    const rig = directorRig();
    rig.director.choose('breath');
    rig.director.choose('jump');
    for (let i = 0; i < 24; i++) rig.frame(FRAME);
    const jump = rig.actions.get('Jump_Loop')!;
    expect(jump.time).toBeCloseTo(0.4, 6);
    expect(jump.getEffectiveWeight()).toBe(1);
    rig.director.choose('jump');
    expect(jump.time).toBe(0);
    expect(rig.director.modeTime).toBe(0);
    rig.frame(FRAME);
    expect(jump.getEffectiveWeight()).toBe(1); // no fade-in from 0
    expect(jump.time).toBeCloseTo(FRAME, 9);
  });

  it.each([
    { from: 'breath', to: 'dance', fade: 0.3 },
    { from: 'breath', to: 'fall', fade: 0.12 },
    { from: 'fall', to: 'land', fade: 0.12 },
    { from: 'land', to: 'breath', fade: 0.3 },
    { from: 'dance', to: 'jump', fade: 0.3 },
  ])('cross-fades $from → $to over $fade s', ({ from, to, fade }) => {
    const rig = directorRig();
    rig.director.choose(from);
    rig.body.lift = 1; // a preview fall lasts while the character is still up
    rig.frame(1);
    rig.director.choose(to);
    const target = rig.director.current!;
    rig.mixer.update(fade / 2);
    expect(target.getEffectiveWeight()).toBeCloseTo(0.5, 6);
    rig.mixer.update(fade / 2 + 0.001);
    expect(target.getEffectiveWeight()).toBe(1);
  });

  it.each([
    { action: 'fall', clip: 'Jump_Loop', start: 0.575, later: [[0.125, 0.7125], [1, 0.85]] },
    { action: 'land', clip: 'Jump_Land', start: 0, later: [[0.5, 0.5], [3, 1.25]] },
  ])('holds the $action pose on "$clip", driven by the time in the action', ({ action, clip, start, later }) => {
    const rig = directorRig();
    rig.director.choose('breath');
    rig.director.choose(action);
    const held = rig.actions.get(clip)!;
    expect(rig.director.current).toBe(held);
    expect(held.paused).toBe(true);
    expect(held.time).toBe(start);
    let elapsed = 0;
    for (const [seconds, clipTime] of later) {
      while (elapsed < seconds - 1e-9) {
        rig.director.advanceClips(0.025, 0.025);
        elapsed += 0.025;
      }
      rig.director.advanceClips(0, 0); // the frame that sets the clip time from the time in the action
      expect(held.time).toBeCloseTo(clipTime, 6);
    }
  });

  it.each([
    { desktop: false, action: 'fall', lift: 0.4 },
    { desktop: true, action: 'fall', lift: 0 },
    { desktop: false, action: 'land', lift: 0 },
    { desktop: true, action: 'land', lift: 0 },
    { desktop: true, action: 'dance', lift: 0.4 },
  ])('desktop $desktop: choosing $action leaves the lift height at $lift', ({ desktop, action, lift }) => {
    const rig = directorRig({ desktop });
    rig.body.lift = 0.4;
    rig.director.choose(action, true);
    expect(rig.body.lift).toBe(lift);
  });

  it('reports non-internal choices and pause toggles to the bridge in desktop mode only', () => {
    const desktop = directorRig({ desktop: true });
    desktop.director.choose('dance');
    desktop.director.choose('walk', true);
    desktop.director.togglePause();
    desktop.director.choose('lift');
    expect(desktop.reports).toEqual([
      { mode: 'dance', paused: false },
      { mode: 'walk', paused: true },
      { mode: 'lift', paused: true },
    ]);
    expect(desktop.pauses).toEqual([true]);

    const preview = directorRig();
    preview.director.choose('dance');
    preview.director.togglePause();
    expect(preview.reports).toEqual([]);
  });
});

describe('time keeping', () => {
  it('returns a dance to breath after 30 s of unpaused wall-clock time, 40 s with a 10 s pause', () => {
    for (const pauseSeconds of [0, 10]) {
      const rig = directorRig();
      rig.director.choose('dance');
      let frames = 0;
      let pausedFrames = 0;
      while (rig.director.mode === 'dance' && frames < 600) {
        const pause = frames >= 50 && pausedFrames < pauseSeconds * 10;
        if (pause !== rig.director.paused) rig.director.togglePause();
        if (pause) pausedFrames += 1;
        rig.frame(0.05, 0.1); // raw time is unclamped: a stalled page still counts
        frames += 1;
      }
      expect(frames / 10).toBeCloseTo(30 + pauseSeconds, 0);
    }
  });

  it.each([
    { action: 'lift', dragging: true, ends: false },
    { action: 'lift', dragging: false, ends: true },
    { action: 'breath', dragging: false, ends: false },
    { action: 'fall', dragging: false, ends: false },
    { action: 'land', dragging: false, ends: false },
    { action: 'wave', dragging: false, ends: true },
  ])('the 30 s limit: $action (dragged $dragging) ends: $ends', ({ action, dragging, ends }) => {
    const rig = directorRig();
    rig.director.choose(action);
    rig.gesture.dragging = dragging;
    rig.director.keepElapsed(29.99);
    expect(rig.director.mode).toBe(action);
    rig.director.keepElapsed(0.01);
    expect(rig.director.mode).toBe(ends ? 'breath' : action);
  });

  it('at speed 2 a jump lasts 0.575 s of wall-clock time, its landing still 1.25 s', () => {
    const rig = directorRig();
    rig.director.setSpeed(2);
    rig.director.choose('jump');
    let wall = 0;
    const step = 0.001;
    while (rig.director.mode === 'jump') {
      rig.frame(step);
      wall += step;
    }
    expect(rig.director.mode).toBe('land');
    expect(wall).toBeCloseTo(0.575, 2);
    let landing = 0;
    while (rig.director.mode === 'land') {
      rig.frame(step);
      landing += step;
    }
    expect(rig.director.mode).toBe('breath');
    expect(landing).toBeCloseTo(1.25, 2);
  });

  it('freezes the mixer and every clock but the action limit while paused', () => {
    const rig = directorRig();
    rig.director.choose('dance');
    rig.frame(0.5);
    const dance = rig.actions.get('Dance_Loop')!;
    const before = { time: rig.director.time, modeTime: rig.director.modeTime, clip: dance.time };
    rig.director.togglePause();
    for (let i = 0; i < 20; i++) rig.frame(0.05);
    expect({ time: rig.director.time, modeTime: rig.director.modeTime, clip: dance.time }).toEqual(before);
    expect(rig.director.actionElapsed).toBeCloseTo(0.5, 9);
  });

  it('runs the mixer at the playback speed', () => {
    const rig = directorRig();
    rig.director.choose('dance');
    rig.frame(1); // let the 0.3 s fade from nothing finish
    rig.director.setSpeed(0.25);
    const before = rig.actions.get('Dance_Loop')!.time;
    rig.frame(0.4);
    expect(rig.actions.get('Dance_Loop')!.time - before).toBeCloseTo(0.1, 6);
    expect(rig.director.clipTimeScale).toBe(1);
  });
});

describe('speed read-out', () => {
  it.each([
    [1, '1.0×'],
    [0.25, '0.25×'],
    [1.5, '1.5×'],
    [0.75, '0.75×'],
    [2, '2.0×'],
    [0.3, '0.3×'],
    [1.05, '1.05×'],
  ])('%s shows as %s', (value, text) => {
    expect(formatSpeed(value)).toBe(text);
  });
});
