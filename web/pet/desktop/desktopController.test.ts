import { describe, expect, it } from 'vitest';
import type { DisplayInfo, WindowSurface } from './desktopRecords';
import { DesktopController, type DesktopControllerOptions } from './desktopController';
import type { LocomotionState } from './locomotionState';
import { fullHd, makeDisplay, makeWindow } from './testing/displays';

/** 1920 × 1080 without a reserved strip: the display floor is the display's bottom. */
const FLOOR_Y = 1080;
const FOOT = 440 * 0.9375;

function makeController(options: Partial<DesktopControllerOptions> = {}) {
  const moves: Array<[number, number]> = [];
  const states: LocomotionState[] = [];
  const controller = new DesktopController({
    displays: [fullHd()],
    random: () => 0.5,
    onMove: (x, y) => moves.push([x, y]),
    onState: (state) => states.push(state),
    ...options,
  });
  return { controller, moves, states };
}

/** A started controller whose feet are `above` pixels above the line at y. */
function startedAbove(lineY: number, above: number, options: Partial<DesktopControllerOptions> = {}) {
  const made = makeController({ position: { x: 500, y: lineY - FOOT - above }, ...options });
  made.controller.start();
  return made;
}

/** A controller standing idle on the display floor (landing pause over). */
function standingIdle(options: Partial<DesktopControllerOptions> = {}) {
  const made = startedAbove(FLOOR_Y, 0, options);
  made.controller.tick(1.25);
  expect(made.controller.mode).toBe('idle');
  return made;
}

function tickUntil(controller: DesktopController, done: () => boolean, dt = 0.016, limit = 10_000): number {
  for (let step = 1; step <= limit; step += 1) {
    controller.tick(dt);
    if (done()) return step;
  }
  throw new Error('condition never reached');
}

describe('construction', () => {
  it('takes the documented defaults, chooses its display and reports nothing', () => {
    const { controller, moves, states } = makeController();
    expect([controller.width, controller.height, controller.x, controller.y]).toEqual([360, 440, 0, 0]);
    expect(controller.footOffset).toBe(412.5);
    expect(controller.display?.id).toBe(0);
    expect(controller.mode).toBe('idle');
    expect(controller.nextWalk).toBe(Infinity);
    expect([moves, states]).toEqual([[], []]);
  });

  it('only counts time before start', () => {
    const { controller, moves } = makeController({ position: { x: 500, y: 0 } });
    controller.tick(0.5);
    expect([controller.clock, controller.y, moves.length]).toEqual([0.5, 0, 0]);
  });
});

describe('floors', () => {
  it("stands the soles on the display's bottom, the empty strip under them hanging past it", () => {
    const { controller } = makeController();
    expect(controller.floors()[0].y).toBe(1080);
    expect(FLOOR_Y - controller.footOffset + controller.height).toBe(1080 + 27.5);
  });
});

describe('landing and falling', () => {
  it.each([
    ['1.5 pixels above', 1.5],
    ['1.5 pixels below', -1.5],
    ['exactly 2 pixels above', 2],
  ])('lands at once with the feet %s the line, snapped onto it', (_name, above) => {
    const { controller, states } = startedAbove(FLOOR_Y, above);
    expect(controller.mode).toBe('land');
    expect(controller.footY).toBe(FLOOR_Y);
    expect(controller.ground?.id).toBe('floor:0');
    expect(states.map((s) => s.mode)).toEqual(['fall', 'land']);
  });

  it('falls from 2.5 pixels above and touches the line in the seventh step', () => {
    const { controller } = startedAbove(FLOOR_Y, 2.5);
    expect(controller.mode).toBe('fall');
    const steps = tickUntil(controller, () => controller.mode === 'land');
    expect(steps).toBe(7);
    expect(controller.footY).toBe(FLOOR_Y);
  });

  it.each([
    [1, 7.2, 0.1152, 280],
    [2, 14.4, 0.2304, 560],
  ])('with unitScale %s the first step reaches %s px/s, moves %s px, and the speed caps at %s', (scale, speed, moved, cap) => {
    const tall = makeDisplay(0, { x: 0, y: 0, width: 1920, height: 100_000 });
    const { controller } = makeController({ displays: [tall], position: { x: 500, y: 0 } });
    controller.unitScale = scale;
    controller.start();
    controller.tick(0.016);
    expect(controller.velocity).toBeCloseTo(speed, 10);
    expect(controller.y).toBeCloseTo(moved, 10);
    const steps = tickUntil(controller, () => controller.velocity === cap);
    // 280 / 450 ≈ 0.622 s of falling.
    expect((steps + 1) * 0.016).toBeCloseTo(0.622, 1);
    controller.tick(0.016);
    expect(controller.velocity).toBe(cap);
  });

  it.each([
    [1, 5, 60],
    [1, 100, 280],
    [2, 5, 120],
    [2, 100, 560],
  ])('with unitScale %s rises to a line %s px above at %s px/s without overshooting', (scale, above, speed) => {
    const { controller } = makeController({ position: { x: 500, y: FLOOR_Y - FOOT + above } });
    controller.unitScale = scale;
    controller.start();
    expect(controller.mode).toBe('fall');
    const before = controller.y;
    controller.tick(0.016);
    expect(before - controller.y).toBeCloseTo(speed * 0.016, 10);
    tickUntil(controller, () => {
      expect(controller.footY).toBeGreaterThanOrEqual(FLOOR_Y);
      return controller.mode === 'land';
    });
    expect(controller.footY).toBe(FLOOR_Y);
  });

  it('lands after a drop on the highest window top under the feet', () => {
    const windows = [makeWindow('low', 300, 900, 800, 100), makeWindow('high', 400, 700, 800, 300)];
    const { controller } = makeController({ position: { x: 500, y: 0 } });
    controller.setWindows(windows);
    controller.start();
    tickUntil(controller, () => controller.mode === 'land');
    expect(controller.ground?.id).toBe('window:high');
    expect(controller.footY).toBe(700);
  });

  it('keeps standing on a window top that the feet have sunk 1.5 pixels below', () => {
    const { controller } = makeController({ position: { x: 300, y: 600 + 1.5 - FOOT } });
    controller.setWindows([makeWindow('shelf', 100, 600, 800, 300)]);
    controller.start();
    expect([controller.mode, controller.ground?.id, controller.footY]).toEqual(['land', 'window:shelf', 600]);
  });

  it('refuses a window top that would leave less than 60 % on screen', () => {
    // Standing on a top at y 100 would put most of the body above the display's top edge.
    const { controller } = makeController({ position: { x: 500, y: -400 } });
    expect(controller.region.fraction(500, 100 - FOOT, 360, 440, [fullHd()])).toBeLessThan(0.6);
    controller.setWindows([makeWindow('tall', 300, 100, 800, 800)]);
    controller.start();
    tickUntil(controller, () => controller.mode === 'land');
    expect(controller.ground?.id).toBe('floor:0');
  });
});

describe('walking', () => {
  it.each([
    [160, 17.77777777777778, 38.88888888888889],
    [320, 35.55555555555556, 77.77777777777779],
    [360, 40, 87.5],
  ])('a %s-pixel window walks at %s px/s and returns at %s px/s', (width, walkSpeed, returnSpeed) => {
    const height = (width * 440) / 360;
    const footOffset = height * 0.9375;
    const floorY = 1080;
    const walker = makeController({ width, height, position: { x: 500, y: floorY - footOffset } }).controller;
    walker.start();
    walker.tick(1.25);
    expect(walker.startWalk(1, 100)).toBe(true);
    walker.tick(0.5);
    expect(walker.x - 500).toBeCloseTo(walkSpeed * 0.5, 9);

    const returner = makeController({ width, height, position: { x: -0.8 * width, y: floorY - footOffset } }).controller;
    returner.start();
    returner.tick(1.25);
    expect([returner.mode, returner.recovering, returner.direction]).toEqual(['walk', true, 1]);
    const before = returner.x;
    returner.tick(0.5);
    expect(returner.x - before).toBeCloseTo(returnSpeed * 0.5, 9);
  });

  it('turns round without moving when the next step would leave less than 60 % on screen, and still ends on time', () => {
    const probe = makeController().controller;
    let edge = 1000;
    while (probe.region.fraction(edge + 1, 0, 360, 440, [fullHd()]) >= 0.6) edge += 1;
    const { controller, states } = standingIdle({ position: { x: edge - 20, y: FLOOR_Y - FOOT } });
    expect(controller.startWalk(1, 3)).toBe(true);
    controller.tick(1);
    expect([controller.direction, controller.x]).toEqual([-1, edge - 20]);
    expect(states.at(-1)).toMatchObject({ mode: 'walk', direction: -1 });
    controller.tick(1);
    expect(controller.x).toBe(edge - 60);
    controller.tick(1);
    expect(controller.mode).toBe('idle');
  });

  it('walks off the end of a window top at footX 492 and falls past lower tops to the display floor', () => {
    const windows: WindowSurface[] = [makeWindow('shelf', 100, 600, 400, 150), makeWindow('desk', 0, 800, 1000, 200)];
    const { controller } = makeController({ position: { x: 300, y: 600 - FOOT } });
    controller.setWindows(windows);
    controller.start();
    controller.tick(1.25);
    expect([controller.mode, controller.ground?.id]).toEqual(['idle', 'window:shelf']);
    expect(controller.startWalk(1, 100)).toBe(true);
    let lastFootX = controller.footX;
    tickUntil(
      controller,
      () => {
        if (controller.mode === 'walk') lastFootX = controller.footX;
        return controller.mode === 'fall';
      },
      0.1,
    );
    expect(lastFootX).toBeLessThanOrEqual(492);
    expect(controller.footX).toBeGreaterThan(492);
    expect(controller.floorOnly).toBe(true);
    tickUntil(controller, () => controller.mode === 'land');
    expect(controller.ground?.id).toBe('floor:0');
  });

  it('starts spontaneous walks only with gravity on, but a requested walk works without ground', () => {
    const { controller } = standingIdle();
    controller.setGravityEnabled(false);
    controller.tick(500);
    expect(controller.mode).toBe('idle');
    expect(controller.startWalk(1, 1)).toBe(true);
    expect(controller.mode).toBe('walk');
  });

  it('starts a spontaneous walk once nextWalk has come', () => {
    const { controller } = standingIdle();
    controller.tick(controller.nextWalk - controller.clock - 0.01);
    expect(controller.mode).toBe('idle');
    controller.tick(0.016);
    expect(controller.mode).toBe('walk');
    // random 0.5: direction +1 (not below 0.5), duration 3 + 0.5 × 5.
    expect(controller.direction).toBe(1);
    expect(controller.walkUntil - controller.clock).toBeCloseTo(5.5, 9);
  });

  it('draws the default direction before the default duration', () => {
    const draws = [0.9, 0.1, 0.2];
    const { controller } = standingIdle({ random: () => draws.shift() ?? 0.5 });
    draws.splice(0, draws.length, 0.1, 0.2);
    expect(controller.startWalk()).toBe(true);
    expect([controller.direction, controller.walkUntil - controller.clock]).toEqual([-1, 4]);
  });

  it.each<[string, (c: DesktopController) => void, unknown[]]>([
    ['a mode that is not a locomotion mode', () => undefined, [1, 2, 'dance']],
    ['no ground while gravity is on', (c) => (c.ground = null), [1, 2]],
    ['during a drag', (c) => c.beginDrag(), [1, 2]],
    ['during a fall', (c) => c.drop(), [1, 2]],
    ['during the landing pause', (c) => (c.mode = 'land'), [1, 2]],
    ['spontaneous walking switched off', (c) => c.setIdleEnabled(false), [1, 2]],
    ['the panel open', (c) => c.setBlocked(true), [1, 2]],
  ])('refuses a walk with %s', (_name, prepare, args) => {
    const { controller } = standingIdle();
    prepare(controller);
    const mode = controller.mode;
    expect((controller.startWalk as (...a: unknown[]) => boolean)(...args)).toBe(false);
    expect(controller.mode).toBe(mode);
  });
});

describe('riding windows', () => {
  it('follows a window that moves up by 30 pixels, and drops when it closes', () => {
    const shelf = makeWindow('shelf', 100, 600, 800, 300);
    const { controller } = makeController({ position: { x: 300, y: 600 - FOOT } });
    controller.setWindows([shelf]);
    controller.start();
    controller.tick(1.25);
    const y = controller.y;
    controller.setWindows([{ ...shelf, y: 570 }]);
    controller.tick(0.016);
    expect(controller.y).toBe(y - 30);
    expect(controller.mode).toBe('idle');
    controller.setWindows([]);
    controller.tick(0.016);
    expect(controller.mode).toBe('fall');
    expect(controller.ground).toBeNull();
  });

  describe('a window moved sideways carries the character, feet on its top edge', () => {
    const shelf = makeWindow('shelf', 400, 600, 800, 300);
    /** Standing idle on the shelf, its landing pause over, with another window beside it. */
    function onShelf() {
      const made = makeController({ position: { x: 600, y: 600 - FOOT } });
      made.controller.setWindows([shelf, makeWindow('beside', 1300, 200, 300, 300)]);
      made.controller.start();
      made.controller.tick(1.25);
      expect(made.controller.ground?.id).toBe('window:shelf');
      return made;
    }

    it.each([
      ['to the right', { x: 520 }, [720, 600]],
      ['to the left', { x: 280 }, [480, 600]],
      ['to the right and up', { x: 450, y: 560 }, [650, 560]],
      ['by less than a pixel', { x: 400.25 }, [600.25, 600]],
      ['not at all, only wider', { width: 900 }, [600, 600]],
    ])('%s', (_name, change, [x, feet]) => {
      const { controller } = onShelf();
      controller.setWindows([{ ...shelf, ...change }, makeWindow('beside', 1300, 200, 300, 300)]);
      controller.tick(0.016);
      expect([controller.mode, controller.ground?.id, controller.x, controller.footY]).toEqual(['idle', 'window:shelf', x, feet]);
    });

    it('not by another window moving', () => {
      const { controller } = onShelf();
      controller.setWindows([shelf, makeWindow('beside', 1000, 200, 300, 300)]);
      controller.tick(0.016);
      expect(controller.x).toBe(600);
    });

    it('step by step, a walker adding its own steps', () => {
      const { controller } = onShelf();
      expect(controller.startWalk(1, 10)).toBe(true);
      for (let step = 1; step <= 20; step += 1) {
        controller.setWindows([{ ...shelf, x: 400 + 5 * step }]);
        controller.tick(0.016);
      }
      expect(controller.mode).toBe('walk');
      expect(controller.x).toBeCloseTo(600 + 100 + 20 * 40 * 0.016, 9);
    });

    it('off the display until less than 60 % would show: then it falls', () => {
      const { controller } = onShelf();
      controller.setWindows([{ ...shelf, x: 1600 }]);
      controller.tick(0.016);
      expect(controller.mode).toBe('fall');
    });

    it('after a click that did not lift it, from where the window is then', () => {
      const { controller } = onShelf();
      controller.setWindows([{ ...shelf, x: 450 }]);
      controller.beginDrag();
      controller.cancelDrag();
      controller.setWindows([{ ...shelf, x: 500 }]);
      controller.tick(0.016);
      expect([controller.ground?.id, controller.x]).toEqual(['window:shelf', 650]);
    });
  });

  it('drops when a window in front covers the ground', () => {
    const shelf = makeWindow('shelf', 100, 600, 800, 300);
    const { controller } = makeController({ position: { x: 300, y: 600 - FOOT } });
    controller.setWindows([shelf]);
    controller.start();
    controller.tick(1.25);
    controller.setWindows([makeWindow('front', 0, 500, 1200, 400), shelf]);
    controller.tick(0.016);
    expect(controller.mode).toBe('fall');
  });
});

describe('gravity switch', () => {
  it('switched off mid-fall leaves the character in the air, idle, and on again starts a fall', () => {
    const { controller, states } = startedAbove(FLOOR_Y, 300);
    controller.tick(0.1);
    const y = controller.y;
    controller.setGravityEnabled(false);
    expect([controller.mode, controller.y]).toEqual(['idle', y]);
    expect(states.at(-1)).toEqual({ mode: 'idle', direction: 0, ground: null, recovering: false });
    controller.tick(1);
    expect(controller.y).toBe(y);
    controller.setGravityEnabled(true);
    expect(controller.mode).toBe('fall');
  });

  it('notifies on every switch, also when the mode stays', () => {
    const { controller, states } = standingIdle({ gravityEnabled: true });
    controller.setGravityEnabled(false);
    const count = states.length;
    controller.setGravityEnabled(false);
    expect(states.length).toBe(count);
    controller.setGravityEnabled(true);
    expect(states.length).toBeGreaterThan(count);
  });
});

describe('the menu panel', () => {
  it('stops an ordinary walk', () => {
    const { controller } = standingIdle();
    controller.startWalk(1, 100);
    controller.setBlocked(true);
    expect(controller.mode).toBe('idle');
  });

  it('freezes a return walk, which continues once the panel closes', () => {
    const { controller } = makeController({ position: { x: -300, y: FLOOR_Y - FOOT } });
    controller.start();
    controller.tick(1.25);
    expect([controller.mode, controller.recovering]).toEqual(['walk', true]);
    controller.setBlocked(true);
    const x = controller.x;
    controller.tick(1);
    expect([controller.mode, controller.x]).toEqual(['walk', x]);
    const nextWalk = controller.nextWalk;
    controller.setBlocked(false);
    expect(controller.nextWalk).not.toBe(nextWalk);
    controller.tick(1);
    expect(controller.x).toBeGreaterThan(x);
  });
});

describe('return walks', () => {
  it('walks back from the left until 75 % is on screen, then stands', () => {
    const { controller } = makeController({ position: { x: -300, y: FLOOR_Y - FOOT } });
    controller.start();
    tickUntil(controller, () => controller.mode === 'idle' && controller.clock > 1.25);
    expect(controller.recovering).toBe(false);
    expect(controller.returnGoal).toBeNull();
    expect(controller.snapshot().visibleFraction).toBeGreaterThanOrEqual(0.75);
  });

  describe('a pet wider than its display (width 1600 on 1280 × 800)', () => {
    const small = makeDisplay(0, { x: 0, y: 0, width: 1280, height: 800 });
    const size = { width: 1600, height: 1600 * (440 / 360) };
    const feet = size.height * 0.9375;

    /** Stands at x on the small display's floor, started, after its landing pause. */
    function standingAt(x: number) {
      const made = makeController({ ...size, displays: [small], position: { x, y: 800 - feet } });
      made.controller.start();
      made.controller.tick(1.25);
      return made;
    }

    it('ends a return walk that cannot show more of the body, and stays idle on its normal schedule', () => {
      const { controller, states } = standingAt(-900);
      const start = controller.snapshot().visibleFraction;
      expect(start).toBeLessThan(0.6);
      tickUntil(controller, () => controller.mode === 'idle' && states.some((s) => s.mode === 'walk'));
      const stopped = controller.snapshot();
      expect(stopped.visibleFraction).toBeGreaterThan(start);
      expect(stopped.visibleFraction).toBeLessThan(0.6);
      expect([stopped.recovering, stopped.returnGoal]).toEqual([false, null]);
      expect(stopped.nextWalkSeconds).toBeGreaterThanOrEqual(10);
      // No second return walk from the same place: five seconds of ticks change nothing but the clock.
      const walksBefore = states.filter((s) => s.mode === 'walk').length;
      for (let t = 0; t < 5; t += 0.016) controller.tick(0.016);
      expect([controller.mode, controller.x, states.filter((s) => s.mode === 'walk').length]).toEqual(['idle', stopped.x, walksBefore]);
    });

    it('does not start a return walk where none helps', () => {
      const { controller, states } = standingAt(640 - 800);
      expect(controller.snapshot().visibleFraction).toBeLessThan(0.6);
      controller.tick(0.016);
      expect([controller.mode, controller.recovering]).toEqual(['idle', false]);
      expect(states.some((s) => s.mode === 'walk')).toBe(false);
    });

    it.each([
      ['new displays', (c: DesktopController) => c.setDisplays([makeDisplay(0, { x: 0, y: 0, width: 1280, height: 800 })])],
      ['a smaller size', (c: DesktopController) => c.setViewport(800, 800 * (440 / 360))],
      ['a move by a drag', (c: DesktopController) => (c.beginDrag(), c.dragTo(c.x - 400, c.y), c.drop())],
    ])('tries again after %s', (_name, change) => {
      const { controller, states } = standingAt(-900);
      tickUntil(controller, () => controller.mode === 'idle' && states.some((s) => s.mode === 'walk'));
      const walks = () => states.filter((s) => s.mode === 'walk').length;
      const before = walks();
      change(controller);
      tickUntil(controller, () => walks() > before || (controller.mode === 'idle' && controller.snapshot().visibleFraction >= 0.6));
    });
  });

  it('aims first when a requested walk finds a recovery flagged without a goal', () => {
    const { controller } = makeController({ position: { x: -300, y: 200 } });
    controller.start();
    controller.tick(0.1);
    controller.setGravityEnabled(false);
    expect([controller.mode, controller.recovering, controller.returnGoal]).toEqual(['idle', true, null]);
    expect(controller.startWalk(1, 30)).toBe(true);
    controller.tick(0.016);
    expect(Number.isFinite(controller.x)).toBe(true);
    expect(controller.returnGoal).not.toBeNull();
  });
});

describe('drag protocol', () => {
  it('a press without lift keeps the ground', () => {
    const { controller } = standingIdle();
    const ground = controller.ground;
    controller.beginDrag();
    expect([controller.mode, controller.ground]).toEqual(['drag', null]);
    controller.cancelDrag();
    expect([controller.mode, controller.ground]).toEqual(['idle', ground]);
  });

  it('cancelDrag without a saved ground drops', () => {
    const { controller } = startedAbove(FLOOR_Y, 300);
    controller.beginDrag();
    controller.cancelDrag();
    expect(controller.mode).toBe('fall');
  });

  it('a tick while dragging only advances the clock', () => {
    const { controller, moves } = standingIdle();
    controller.beginDrag();
    const nextWalk = controller.nextWalk;
    controller.dragTo(700, 100);
    const count = moves.length;
    controller.tick(2);
    expect([controller.x, controller.y, moves.length, controller.nextWalk]).toEqual([700, 100, count, nextWalk]);
  });

  it('a lifted drag ends in a fall from where it was let go, recovering when mostly off screen', () => {
    const { controller } = standingIdle();
    controller.beginDrag();
    controller.dragTo(-330, 100);
    controller.drop();
    expect([controller.mode, controller.recovering, controller.velocity]).toEqual(['fall', true, 0]);
  });
});

describe('switches and resets', () => {
  it('resets to 24 scaled pixels inside the work area right edge with the feet on its bottom', () => {
    const display = makeDisplay(0, { x: 0, y: 0, width: 2880, height: 1800 }, { x: 0, y: 50, width: 2880, height: 1650 }, 2);
    const { controller } = makeController({ displays: [display], position: { x: 100, y: 100 } });
    controller.unitScale = 2;
    controller.start();
    controller.resetToBottomRight();
    expect(controller.x).toBe(2880 - 360 - 48);
    expect(controller.footY).toBe(1700);
    expect(controller.mode).toBe('land');
  });

  it('setViewport keeps x and the foot line, and the following drop lands at once', () => {
    const { controller } = standingIdle();
    const footX = controller.footX;
    controller.setViewport(160, 440);
    expect([controller.x, controller.footY]).toEqual([500, FLOOR_Y]);
    expect(controller.footX).toBe(footX - 100);
    expect(controller.mode).toBe('land');
  });

  it('setDisplays re-settles onto the new floor', () => {
    const { controller } = standingIdle();
    const reserved = makeDisplay(0, { x: 0, y: 0, width: 1920, height: 1080 }, { x: 0, y: 0, width: 1920, height: 1000 });
    controller.setDisplays([reserved]);
    expect(controller.mode).toBe('fall');
    tickUntil(controller, () => controller.mode === 'land');
    expect(controller.footY).toBe(1000);
  });

  it('setIdleEnabled(false) stops an ordinary walk and stopWalk ends a return walk', () => {
    const walking = standingIdle().controller;
    walking.startWalk(1, 100);
    walking.setIdleEnabled(false);
    expect(walking.mode).toBe('idle');

    const { controller } = makeController({ position: { x: -300, y: FLOOR_Y - FOOT } });
    controller.start();
    controller.tick(1.25);
    controller.setIdleEnabled(false);
    expect(controller.mode).toBe('walk');
    controller.stopWalk();
    expect([controller.mode, controller.recovering, controller.returnGoal]).toEqual(['idle', false, null]);
  });
});

describe('snapshot', () => {
  it('reports the read-out record', () => {
    const { controller } = standingIdle();
    expect(controller.snapshot()).toEqual({
      mode: 'idle',
      direction: 0,
      x: 500,
      y: FLOOR_Y - FOOT,
      feet: FLOOR_Y,
      ground: expect.objectContaining({ id: 'floor:0', kind: 'floor', y: FLOOR_Y }),
      gravityEnabled: true,
      nextWalkSeconds: 95,
      idleEnabled: true,
      // The default silhouette's legs reach below the soles: its three lowest rows hang past the display.
      visibleFraction: 534 / 564,
      recovering: false,
      returnGoal: null,
    });
  });
});

describe('no displays', () => {
  it('never throws and never produces a non-finite position', () => {
    const displays: DisplayInfo[] = [];
    const { controller, moves } = makeController({ displays, position: { x: 10, y: 20 } });
    controller.start();
    for (let i = 0; i < 100; i += 1) controller.tick(0.05);
    controller.resetToBottomRight();
    controller.startWalk(1, 3);
    controller.setGravityEnabled(false);
    controller.startWalk(1, 3);
    for (let i = 0; i < 10; i += 1) controller.tick(0.05);
    expect(moves.every(([x, y]) => Number.isFinite(x) && Number.isFinite(y))).toBe(true);
    expect([controller.x, controller.y]).toEqual([10, 20]);
  });
});
