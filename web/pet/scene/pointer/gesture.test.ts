import { describe, expect, it } from 'vitest';
import { restingDrag } from './dragState';
import { DRAG_TURN, GestureController, type BlinkReason, type BlinkSide } from './gesture';
import type { PickResult } from './picking';
import { directorRig } from '../testing/directorRig';
import { reactToLocomotion } from '../actions/locomotionReaction';
import type { LocomotionState } from '../../desktop/locomotionState';

const BODY: PickResult = { side: null, head: false, mesh: '身体' };
const HAIR: PickResult = { side: null, head: true, mesh: '头发' };
const LEFT_EYE: PickResult = { side: 'left', head: true, mesh: '头' };

interface Options {
  desktop?: boolean;
  picked?: PickResult | null;
  eyes?: boolean;
  load?: boolean;
  returnTarget?: number | null;
  /** Desktop mode: the locomotion states the controller sends within `endDrag`, as the page's bridge does. */
  answerToDrop?: LocomotionState['mode'][];
}

function setUp({ desktop = false, picked = BODY, eyes = true, load = true, returnTarget = null, answerToDrop = [] }: Options = {}) {
  const rig = directorRig({ desktop, load });
  const drag = restingDrag();
  const calls: [string, ...unknown[]][] = [];
  const blinks: [BlinkSide, BlinkReason][] = [];
  const samples: number[][] = [];
  let now = 1000;
  const gestures = new GestureController({
    desktop,
    drag,
    director: rig.director,
    lift: {
      begin: () => calls.push(['lift.begin']),
      setPointer: (x, y, at, scale) => samples.push([x, y, at, scale]),
    },
    bridge: {
      startDrag: (id, at) => calls.push(['startDrag', id, at]),
      endDrag: (id) => {
        calls.push(['endDrag', id]);
        for (const mode of answerToDrop) reactToLocomotion(rig.director, { mode, direction: 0 });
      },
      hover: (over) => calls.push(['hover', over]),
    },
    pick: () => picked,
    blink: () => (eyes ? (side, reason) => void blinks.push([side, reason]) : null),
    pixelScale: () => 0.01,
    clock: () => (now += 16),
    returnTarget: () => returnTarget,
    onLift: () => calls.push(['forgetAnchor']),
    view: {
      setOrbitEnabled: (enabled) => calls.push(['orbit', enabled]),
      setCursor: (cursor) => calls.push(['cursor', cursor]),
      capturePointer: (id) => calls.push(['capture', id]),
      releasePointer: (id) => calls.push(['release', id]),
      resume: () => {
        rig.director.paused = false;
        calls.push(['resume']);
      },
    },
  });
  const press = (x = 100, y = 100, button = 0) => gestures.press({ pointerId: 1, button, clientX: x, clientY: y });
  const move = (x: number, y: number, pointerId = 1) => gestures.move({ pointerId, clientX: x, clientY: y });
  return { rig, drag, calls, blinks, samples, gestures, press, move };
}

describe('pressing', () => {
  it.each<[string, Options, number]>([
    ['a secondary button', {}, 2],
    ['a press before the model has loaded', { load: false }, 0],
    ['a press that misses the character', { picked: null }, 0],
  ])('ignores %s', (_, options, button) => {
    const { press, drag, calls } = setUp(options);
    expect(press(100, 100, button)).toBe(false);
    expect(drag.gestureActive).toBe(false);
    expect(calls).toEqual([]);
  });

  it('ignores a second press during a gesture; each gesture takes the next number', () => {
    const { press, gestures, drag } = setUp();
    expect(press()).toBe(true);
    expect(press()).toBe(false);
    expect(drag.gestureId).toBe(1);
    gestures.endGesture({ pointerId: 1, type: 'pointerup' });
    press();
    expect(drag.gestureId).toBe(2);
  });

  it('interrupts an automatic walk with breath, and in the preview stops the orbit controls', () => {
    const { press, rig, calls } = setUp();
    rig.director.choose('walk');
    expect(rig.director.automaticWalk).toBe(true);
    rig.director.nextWalkTime = 0;
    press();
    expect(rig.director.mode).toBe('breath');
    expect(rig.director.automaticWalk).toBe(false);
    expect(rig.director.nextWalkTime).toBe(95); // time 0 + 10 + 0.5 × 170
    expect(calls).toEqual([['orbit', false], ['capture', 1]]);
  });

  it('in desktop mode reports hover and starts the bridge drag where the press went down', () => {
    const { press, calls } = setUp({ desktop: true });
    press(120, 140);
    expect(calls).toEqual([['capture', 1], ['hover', true], ['startDrag', 1, { x: 120, y: 140 }]]);
  });
});

describe('lifting in the preview', () => {
  it.each<[string, [number, number], boolean, number]>([
    ['5 pixels to the right does not lift', [105, 100], false, 0],
    ['6 pixels to the right lifts and turns to −45° at once', [106, 100], true, -DRAG_TURN],
    ['6 pixels straight down lifts without a turn', [100, 106], true, 0],
    ['6 pixels to the left lifts and turns to +45°', [94, 100], true, DRAG_TURN],
    ['5 up and 3 left (5.83 pixels) does not lift', [97, 95], false, 0],
  ])('%s', (_, [x, y], lifted, turn) => {
    const { press, move, drag, rig } = setUp();
    press();
    move(x, y);
    expect(drag.dragging).toBe(lifted);
    expect(drag.dragTurnTarget).toBeCloseTo(turn, 12);
    expect(rig.director.mode).toBe(lifted ? 'lift' : 'breath');
    expect(drag.dragHeight).toBeNull();
  });

  it('ignores moves of another pointer', () => {
    const { press, move, drag } = setUp();
    press();
    move(150, 100, 7);
    expect(drag.dragging).toBe(false);
  });

  it('decides the direction every 2 pixels from where it was last decided', () => {
    const { press, move, drag } = setUp();
    press();
    move(100, 94); // lifted straight up: directionX stays at 100
    expect(drag.dragTurnTarget).toBe(0);
    move(101, 94);
    expect(drag.dragTurnTarget).toBe(0);
    move(102, 94);
    expect(drag.dragTurnTarget).toBeCloseTo(-DRAG_TURN, 12);
    move(100.5, 94);
    expect(drag.dragTurnTarget).toBeCloseTo(-DRAG_TURN, 12);
    move(100, 94);
    expect(drag.dragTurnTarget).toBeCloseTo(DRAG_TURN, 12);
  });

  it('feeds the lift physics with the pointer once lifted, and unpauses', () => {
    const { press, move, samples, calls, rig } = setUp();
    rig.director.togglePause();
    press();
    move(103, 100);
    expect(samples).toEqual([]);
    move(110, 100);
    expect(samples).toEqual([[110, 100, 1016, 0.01]]);
    expect(rig.director.paused).toBe(false);
    expect(calls).toContainEqual(['lift.begin']);
    expect(calls).toContainEqual(['forgetAnchor']);
    expect(calls).toContainEqual(['cursor', 'grabbing']);
  });

  it('clears a pending return walk when lifted', () => {
    const { press, move, rig } = setUp();
    rig.director.webReturnX = 1.2;
    press();
    move(110, 100);
    expect(rig.director.webReturnX).toBeNull();
  });
});

describe('lifting in desktop mode', () => {
  it('waits for the bridge: page moves never lift, stale ids are ignored', () => {
    const { press, move, gestures, drag, samples, rig } = setUp({ desktop: true });
    press();
    move(200, 100);
    expect(drag.dragging).toBe(false);
    gestures.bridgePointer({ id: 1, x: 3, y: 0, at: 5 });
    expect(samples).toEqual([]); // not lifted yet
    gestures.bridgeLift({ id: 2 });
    expect(drag.dragging).toBe(false);
    gestures.bridgeLift({ id: 1 });
    expect(drag.dragging).toBe(true);
    expect(drag.dragHeight).toBe(0.35);
    expect(rig.director.mode).toBe('lift');
    expect(rig.reports.at(-1)).toEqual({ mode: 'lift', paused: false });
    gestures.bridgeDirection({ id: 1, direction: -1 });
    expect(drag.dragTurnTarget).toBeCloseTo(DRAG_TURN, 12);
    gestures.bridgeDirection({ id: 9, direction: 1 });
    expect(drag.dragTurnTarget).toBeCloseTo(DRAG_TURN, 12);
    gestures.bridgeDirection({ id: 1, direction: 0 });
    expect(drag.dragTurnTarget).toBeCloseTo(DRAG_TURN, 12);
    gestures.bridgePointer({ id: 1, x: 12, y: -4, at: 500 });
    gestures.bridgePointer({ id: 3, x: 99, y: 99, at: 516 });
    expect(samples).toEqual([[12, -4, 500, 0.01]]);
  });

  it('ends on the bridge release of the current gesture only', () => {
    const { press, gestures, drag, calls } = setUp({ desktop: true });
    press();
    gestures.bridgeLift({ id: 1 });
    gestures.bridgeEnd({ id: 5, reason: 'release' });
    expect(drag.gestureActive).toBe(true);
    gestures.bridgeEnd({ id: 1, reason: 'release' });
    expect(drag.gestureActive).toBe(false);
    expect(calls.filter(([name]) => name === 'endDrag')).toEqual([['endDrag', 1]]);
  });

  it('tells the bridge when the page goes away mid-gesture', () => {
    const { press, gestures, calls } = setUp({ desktop: true });
    gestures.abandon();
    press();
    gestures.abandon();
    expect(calls.filter(([name]) => name === 'endDrag')).toEqual([['endDrag', 1]]);
  });
});

describe('endGesture', () => {
  it.each<[string, Options & { lift?: boolean; type?: string }, { mode: string; blinks: [BlinkSide, BlinkReason][] }]>([
    ['a lifted release falls', { picked: HAIR, lift: true }, { mode: 'fall', blinks: [] }],
    ['a click on an eye winks that eye', { picked: LEFT_EYE }, { mode: 'breath', blinks: [['left', 'eye-click']] }],
    ['a click on the hair blinks both eyes', { picked: HAIR }, { mode: 'breath', blinks: [['both', 'head-click']] }],
    ['a cancelled press blinks nothing', { picked: LEFT_EYE, type: 'pointercancel' }, { mode: 'breath', blinks: [] }],
    ['a click on the body blinks nothing', { picked: BODY }, { mode: 'breath', blinks: [] }],
    ['without eyes a head click blinks nothing', { picked: HAIR, eyes: false }, { mode: 'breath', blinks: [] }],
  ])('%s', (_, { lift, type = 'pointerup', ...options }, expected) => {
    for (const desktop of [false, true]) {
      const { press, gestures, rig, drag, blinks, calls } = setUp({ ...options, desktop });
      press();
      if (lift) {
        gestures.beginLift();
        gestures.dragTurnTo(1);
      }
      gestures.endGesture({ pointerId: 1, type });
      expect(rig.director.mode).toBe(expected.mode);
      expect(blinks).toEqual(expected.blinks);
      expect(drag).toMatchObject({ gestureActive: false, dragging: false, gestureId: null, dragTurnTarget: 0 });
      expect(calls).toContainEqual(['cursor', 'grab']);
      expect(calls).toContainEqual(['release', 1]);
      // Desktop: the same number starts and ends the bridge drag; the fall is internal (not reported).
      if (desktop) expect(calls.filter(([name]) => name === 'startDrag' || name === 'endDrag')).toEqual([['startDrag', 1, { x: 100, y: 100 }], ['endDrag', 1]]);
      if (desktop) expect(rig.reports.map((report) => report.mode)).not.toContain('fall');
      else expect(calls).toContainEqual(['orbit', true]);
    }
  });

  it.each<[string, LocomotionState['mode'][], string]>([
    ['gravity off: it stands where it was let go and breathes', ['idle'], 'breath'],
    ['gravity on: it falls', ['fall'], 'fall'],
    ['let go within 2 pixels of a line: it lands at once', ['fall', 'land'], 'land'],
  ])('after a lifted release in desktop mode, takes the controller’s answer to the drop: %s', (_, answer, mode) => {
    const { press, gestures, rig } = setUp({ desktop: true, picked: BODY, answerToDrop: answer });
    press();
    gestures.bridgeLift({ id: 1 });
    gestures.bridgeEnd({ id: 1, reason: 'release' });
    expect(rig.director.mode).toBe(mode);
  });

  it('ignores another pointer, and a second end of the same gesture', () => {
    const { press, gestures, drag, blinks } = setUp({ picked: HAIR });
    press();
    gestures.endGesture({ pointerId: 4, type: 'pointerup' });
    expect(drag.gestureActive).toBe(true);
    gestures.endGesture({ pointerId: 1, type: 'pointerup' });
    gestures.endGesture({ pointerId: 1, type: 'pointerup' });
    expect(blinks).toHaveLength(1);
  });

  it('sends a preview character released outside the walking area back', () => {
    const { press, move, gestures, rig } = setUp({ returnTarget: 2.3 });
    press();
    move(300, 100);
    gestures.endGesture({ pointerId: 1, type: 'pointerup' });
    expect(rig.director.webReturnX).toBe(2.3);
  });
});
