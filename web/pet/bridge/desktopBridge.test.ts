import { describe, expect, it } from 'vitest';
import { encodeProjectionMask } from '../desktop/projectionMask';
import type { SceneBridge, SceneEventMap } from './sceneBridge';
import { bootDesktopHarness, type DesktopHarness, type DesktopHarnessOptions } from './testing/desktopHarness';

const EVENT_NAMES: Array<keyof SceneEventMap> = [
  'lookPointer', 'camera', 'motion', 'dragPointer', 'dragLift', 'dragDirection', 'dragEnd', 'action', 'locomotion', 'viewport', 'pause',
];

/** Test double of the scene: subscribes to every bridge event and records them in order. */
function sceneDouble(bridge: SceneBridge) {
  const events: Array<[keyof SceneEventMap, unknown]> = [];
  for (const name of EVENT_NAMES) {
    const key = `on${name[0].toUpperCase()}${name.slice(1)}` as keyof SceneBridge;
    (bridge[key] as (callback: (payload: unknown) => void) => void)((payload) => events.push([name, payload]));
  }
  return {
    events,
    of: <Name extends keyof SceneEventMap>(name: Name) => events.filter(([n]) => n === name).map(([, p]) => p as SceneEventMap[Name]),
    clear: () => events.splice(0),
  };
}

async function boot(options: DesktopHarnessOptions = {}) {
  const harness = await bootDesktopHarness(options);
  return { ...harness, scene: sceneDouble(harness.bridge) };
}

/** Boots, reports the scene ready and lets the character settle on its floor. */
async function bootReady(options: DesktopHarnessOptions = {}) {
  const made = await boot(options);
  made.bridge.ready();
  for (let waited = 0; waited < 10_000 && made.controller.mode !== 'idle'; waited += 100) await made.clock.advance(100);
  expect(made.controller.mode).toBe('idle');
  return made;
}

const gapsOf = (times: number[]) => times.slice(1).map((t, i) => t - times[i]);

const statuses = (host: DesktopHarness['host']) => host.sentOf('pet-status').map((sent) => sent.payload as Record<string, unknown>);

describe('desktop boot', () => {
  it('places a first start 40 pixels inside the work area right edge with the bottom on the work area bottom', async () => {
    const { host, controller } = await boot({ sizeFor: () => ({ width: 320, height: 400 }) });
    expect(host.calls.slice(0, 6).map((c) => [c.command, c.args])).toEqual([
      ['load_settings', {}],
      ['resize_pet', { width: 320 }],
      ['set_topmost', { enabled: true }],
      ['desktop_snapshot', {}],
      ['place_pet', { x: 1080, y: 500 }],
      ['desktop_snapshot', {}],
    ]);
    expect([controller.x, controller.y, controller.width, controller.height]).toEqual([1080, 500, 320, 400]);
  });

  it.each([
    ['a width of 300 and a text x', '{"width":300,"position":{"x":"5","y":10},"topmost":false}', 320, { x: 1080, y: 509 }, false],
    ['not JSON', 'not json', 320, { x: 1080, y: 509 }, true],
    ['a huge position', '{"width":160,"position":{"x":1e300,"y":1e300}}', 160, { x: 1440 - 160 - 40, y: 900 - 196 }, true],
    ['a saved position, passed unrounded', '{"width":480,"position":{"x":100.25,"y":40.5}}', 480, { x: 100.25, y: 40.5 }, true],
  ])('validates saved settings: %s', async (_name, saved, width, placed, topmost) => {
    const { host } = await boot({ savedSettings: saved });
    expect(host.callsOf('resize_pet')[0].args).toEqual({ width });
    expect(host.callsOf('set_topmost')[0].args).toEqual({ enabled: topmost });
    expect(host.callsOf('place_pet')[0].args).toEqual(placed);
  });

  it('starts the pet at its saved place, a fraction of a pixel off the window that holds whole pixels', async () => {
    const { controller } = await boot({ savedSettings: '{"width":320,"position":{"x":100.25,"y":40.5}}' });
    expect([controller.x, controller.y]).toEqual([100.25, 40.5]);
  });

  it('boots and runs with an empty display list without a throw escaping', async () => {
    const { host, clock, bridge, controller, scene, logs } = await boot({ displays: [], window: { x: 70, y: 80, width: 360, height: 440 } });
    expect(host.callsOf('place_pet')[0].args).toEqual({ x: 70, y: 80 });
    bridge.ready();
    host.emit('pet-command', { type: 'follow', mode: 'mouse' });
    host.emit('pet-command', { type: 'reset' });
    await clock.advance(500);
    expect(logs).toEqual([]);
    expect([controller.x, controller.y]).toEqual([70, 80]);
    expect(scene.of('lookPointer').at(-1)!.display).toEqual({ width: 0, height: 0 });
  });

  it('makes no further host call than polling before the scene is ready, and does not move the window', async () => {
    const { host, clock, controller } = await boot();
    await clock.advance(2000);
    const commands = new Set(host.calls.slice(6).map((c) => c.command));
    expect([...commands]).toEqual(['desktop_snapshot']);
    expect([controller.clock, host.shown]).toEqual([0, false]);
  });

  it('when the scene cannot set up, shows the window for its failure text and starts nothing', async () => {
    const { host, bridge, clock, controller } = await boot();
    bridge.setUpFailed();
    await clock.advance(500);
    expect(host.shown).toBe(true);
    expect([controller.started, controller.clock]).toEqual([false, 0]);
    expect(host.callsOf('place_pet')).toHaveLength(1);
  });

  it('on ready starts the controller, shows the window and reports its status', async () => {
    const { host, bridge, controller } = await boot();
    bridge.ready();
    expect(controller.started).toBe(true);
    // Placed with its bottom edge on the work area's bottom, the character drops the empty strip under its soles.
    expect(controller.mode).toBe('fall');
    await Promise.resolve();
    expect(host.shown).toBe(true);
    expect(statuses(host).at(-1)).toEqual({
      version: '0.1.1', width: 320, topmost: true, followMode: 'off', cameraMirror: true, gravityEnabled: true, mode: 'breath', paused: false,
    });
  });
});

describe('poll loop', () => {
  const snapshotTimes = (host: DesktopHarness['host']) => host.callsOf('desktop_snapshot').slice(2).map((c) => c.at);

  it.each([
    ['a quick host: every 16 ms start to start', 5, 16],
    ['a host taking 30 ms: the next cycle at once', 30, 30],
  ])('%s', async (_name, delay, gap) => {
    const { host, clock } = await boot({ snapshotDelayMs: delay });
    await clock.advance(200);
    expect(new Set(gapsOf(snapshotTimes(host)))).toEqual(new Set([gap]));
  });

  it('puts back a window that something else moved while the pet stands', async () => {
    const { host, clock, controller } = await bootReady();
    const standing = { x: host.window.x, y: host.window.y };
    const placements = host.callsOf('place_pet').length;
    host.window = { ...host.window, x: standing.x + 25, y: standing.y - 25 }; // a window manager's doing
    await clock.advance(100);
    expect(host.callsOf('place_pet').slice(placements).map((c) => c.args)).toEqual([standing]);
    expect([host.window.x, host.window.y, controller.mode]).toEqual([standing.x, standing.y, 'idle']);
  });

  it('caps the time step at 0.05 s after a long host pause', async () => {
    const { host, clock, bridge, controller } = await boot();
    bridge.ready();
    await clock.advance(100);
    const steps: number[] = [];
    const tick = controller.tick.bind(controller);
    controller.tick = (dt) => {
      steps.push(dt);
      tick(dt);
    };
    host.delays.desktop_snapshot = 3000;
    await clock.advance(3100);
    host.delays.desktop_snapshot = 5;
    await clock.advance(100);
    expect(Math.max(...steps)).toBe(0.05);
    expect(steps.filter((dt) => dt === 0.05)).toHaveLength(1);
  });

  it('ticks with the time between polls', async () => {
    const { clock, bridge, controller } = await boot();
    bridge.ready();
    await clock.advance(5);
    const before = controller.clock;
    await clock.advance(160);
    expect(controller.clock - before).toBeCloseTo(0.16, 9);
  });

  it('logs a failing snapshot under "[desktop poll]" and goes on', async () => {
    const { host, clock, logs } = await boot();
    host.failures.desktop_snapshot = '桌宠窗口不存在';
    await clock.advance(50);
    delete host.failures.desktop_snapshot;
    const count = host.callsOf('desktop_snapshot').length;
    await clock.advance(50);
    expect(logs.some(([prefix, error]) => prefix === '[desktop poll]' && (error as Error).message === '桌宠窗口不存在')).toBe(true);
    expect(host.callsOf('desktop_snapshot').length).toBeGreaterThan(count);
  });

  it('emits the viewport on the first poll and when the scale changes', async () => {
    const { host, clock, scene, bridge } = await boot();
    await clock.advance(40);
    expect(scene.of('viewport')).toEqual([{ width: 320, height: 391, dpr: 1, displayId: 0 }]);
    host.scale = 2;
    await clock.advance(40);
    expect(scene.of('viewport').at(-1)).toEqual({ width: 160, height: 195.5, dpr: 2, displayId: 0 });
    expect(bridge.viewport).toEqual(scene.of('viewport').at(-1));
  });

  it('hands a changed display list to the controller', async () => {
    const { host, clock, controller } = await bootReady();
    const reserved = { ...host.displays[0], workArea: { x: 0, y: 25, width: 1440, height: 800 } };
    host.displays = [reserved];
    await clock.advance(40);
    expect(controller.displays).toEqual([reserved]);
    await clock.advance(3000);
    expect(controller.footY).toBe(825);
  });

  it('reports window motion in logical pixels since the first poll', async () => {
    const { clock, scene, controller } = await boot({ scale: 2 });
    await clock.advance(40);
    controller.dragTo(controller.x + 10, controller.y - 4);
    await clock.advance(16);
    expect(scene.of('motion').at(-1)).toMatchObject({ x: 5, y: -2 });
    const at = scene.of('motion').at(-1)!.at;
    expect(at).toBeGreaterThan(clock.now - 16);
    expect(at).toBeLessThanOrEqual(clock.now);
  });

  it('while paused ticks a falling or landing character only', async () => {
    const { host, clock, bridge, controller } = await bootReady();
    bridge.setAnimationState({ mode: 'breath', paused: true });
    let before = controller.clock;
    await clock.advance(200);
    expect(controller.clock).toBe(before);
    host.emit('pet-command', { type: 'gravity', enabled: false });
    controller.dragTo(controller.x, controller.y - 300);
    host.emit('pet-command', { type: 'gravity', enabled: true });
    expect(controller.mode).toBe('fall');
    before = controller.clock;
    await clock.advance(3000);
    expect(controller.clock).toBeGreaterThan(before);
    expect(controller.mode).toBe('idle');
    // Landing ended in idle: a paused scene holds it there.
    before = controller.clock;
    await clock.advance(200);
    expect(controller.clock).toBe(before);
  });
});

describe('placement', () => {
  it('keeps one place_pet in flight while the window is dragged by a slow host', async () => {
    const { host, clock, bridge } = await bootReady();
    host.delays.place_pet = 40;
    const start = host.callsOf('place_pet').length;
    host.cursor = { x: 1200, y: 700 };
    await clock.advance(20);
    bridge.startDrag(1);
    host.left = true;
    for (let step = 1; step <= 30; step += 1) {
      host.cursor = { x: 1200 - step * 5, y: 700 - step * 3 };
      await clock.advance(16);
    }
    await clock.advance(200);
    const placed = host.callsOf('place_pet').slice(start);
    expect(placed.length).toBeGreaterThan(2);
    expect(placed.length).toBeLessThan(20);
    expect(gapsOf(placed.map((c) => c.at)).every((gap) => gap >= 40)).toBe(true);
    // The latest position wins.
    expect(host.window.x).toBe(1200 - 150 - (1200 - 1080));
  });
});


describe('drag', () => {
  async function pressed(options: DesktopHarnessOptions = {}) {
    const made = await bootReady(options);
    made.host.cursor = { x: 1200, y: 700 };
    await made.clock.advance(20);
    const ground = made.controller.ground;
    made.bridge.startDrag(3);
    made.host.left = true;
    return { ...made, ground };
  }

  it('a press released before 6 pixels ends in cancelDrag: the window stays and the ground is kept', async () => {
    const { host, clock, scene, controller, ground } = await pressed();
    expect(ground?.id).toBe('floor:0');
    const placedBefore = host.callsOf('place_pet').length;
    host.cursor = { x: 1203, y: 703 };
    await clock.advance(32);
    expect(scene.of('dragLift')).toEqual([]);
    host.left = false;
    await clock.advance(32);
    expect(scene.of('dragEnd')).toEqual([{ id: 3, reason: 'release' }]);
    expect(host.callsOf('set_dragging').map((c) => c.args.active)).toEqual([true, false]);
    expect(controller.mode).toBe('idle');
    expect(controller.ground?.id).toBe(ground?.id);
    expect(host.callsOf('place_pet').length).toBe(placedBefore);
  });

  it('a snapshot asked for before the press reached the page does not end the drag as a release', async () => {
    // The host read the button up, the press came, the page began the drag, and then that answer arrived.
    const { host, clock, bridge, scene, controller } = await bootReady({ snapshotDelayMs: 30 });
    host.snapshotReadAtRequest = true;
    host.cursor = { x: 1200, y: 700 };
    const asked = host.callsOf('desktop_snapshot').length;
    for (let waited = 0; host.callsOf('desktop_snapshot').length === asked; waited += 1) {
      if (waited > 1_000) throw new Error('no snapshot asked for');
      await clock.advance(1);
    }
    host.left = true;
    bridge.startDrag(3, { x: host.cursor.x - controller.x, y: host.cursor.y - controller.y });
    await clock.advance(31);
    expect(scene.of('dragEnd')).toEqual([]);
    expect(controller.mode).toBe('drag');
    // Snapshots asked for after the press still tell a lift and a release.
    host.cursor = { x: 1200, y: 690 };
    await clock.advance(100);
    expect(scene.of('dragLift')).toEqual([{ id: 3 }]);
    host.left = false;
    await clock.advance(100);
    expect(scene.of('dragEnd')).toEqual([{ id: 3, reason: 'release' }]);
  });

  it('lifts after 6 pixels, carries the window, and drops it on release', async () => {
    const { host, clock, scene, controller } = await pressed();
    host.cursor = { x: 1200, y: 694 };
    await clock.advance(16);
    expect(scene.of('dragLift')).toEqual([{ id: 3 }]);
    host.cursor = { x: 1100, y: 500 };
    await clock.advance(16);
    // Standing on the work area's bottom (900), the window's top is at 900 − 0.9375 × 391 = 533.4375.
    expect([controller.x, controller.y]).toEqual([980, 533.4375 - 200]);
    expect(scene.of('dragPointer').at(-1)).toMatchObject({ id: 3, x: -100, y: -200 });
    host.left = false;
    await clock.advance(16);
    expect(controller.mode).toBe('fall');
    expect(host.dragging).toBe(false);
  });

  it.each([1, 2])('measures the lift from the press the page saw, not from an older cursor reading (scale %s)', async (scale) => {
    const { host, clock, bridge, scene, controller } = await bootReady({ scale });
    host.cursor = { x: 1200, y: 700 };
    await clock.advance(20);
    // The cursor moved onto the character and pressed before the next poll.
    const press = { x: controller.x + 100 * scale, y: controller.y + 200 * scale };
    host.cursor = { ...press };
    bridge.startDrag(3, { x: 100, y: 200 });
    host.left = true;
    host.cursor = { x: press.x - 3, y: press.y };
    await clock.advance(16);
    expect(scene.of('dragLift')).toEqual([]);
    host.cursor = { x: press.x - 6, y: press.y };
    await clock.advance(16);
    expect(scene.of('dragLift')).toEqual([{ id: 3 }]);
  });

  it('reports direction once 2 pixels add up: two 1-pixel moves give one report on the second', async () => {
    const { host, clock, scene } = await pressed();
    host.cursor = { x: 1200, y: 690 };
    await clock.advance(16);
    host.cursor = { x: 1201, y: 690 };
    await clock.advance(16);
    expect(scene.of('dragDirection')).toEqual([]);
    host.cursor = { x: 1202, y: 690 };
    await clock.advance(16);
    expect(scene.of('dragDirection')).toEqual([{ id: 3, direction: 1 }]);
  });

  it('places the scene grip point under the cursor, in desktop pixels', async () => {
    const { host, clock, bridge, controller } = await pressed({ scale: 2 });
    host.cursor = { x: 1200, y: 680 };
    await clock.advance(16);
    bridge.setDragAnchor({ id: 3, x: 40, y: 50 });
    host.cursor = { x: 1000, y: 600 };
    await clock.advance(16);
    expect([controller.x, controller.y]).toEqual([920, 500]);
  });

  it('ends exactly once when the scene answers the release with endDrag', async () => {
    const { host, clock, bridge, scene } = await pressed();
    bridge.onDragEnd(({ id }) => bridge.endDrag(id));
    host.left = false;
    await clock.advance(32);
    expect(scene.of('dragEnd')).toHaveLength(1);
    expect(host.callsOf('set_dragging').map((c) => c.args.active)).toEqual([true, false]);
  });

  it('ignores a second startDrag and an endDrag of another id', async () => {
    const { host, bridge, controller } = await pressed();
    bridge.startDrag(4);
    bridge.endDrag(4);
    expect(controller.mode).toBe('drag');
    expect(host.callsOf('set_dragging')).toHaveLength(1);
  });

  it('saves the settings at the end of every drag', async () => {
    const { host, clock, storage } = await pressed();
    const writes = storage.writesOf('pet-settings-v1');
    host.left = false;
    await clock.advance(16);
    expect(storage.writesOf('pet-settings-v1')).toBe(writes + 1);
  });
});

describe('panel commands', () => {
  it('ignores payloads that are not commands of a known type, without answering', async () => {
    const { host, clock, logs } = await bootReady();
    const sent = host.sent.length;
    for (const payload of [null, 'size', 3, [], {}, { type: 'explode' }, { type: null }, { type: { toString: 1 } }]) {
      host.emit('pet-command', payload);
    }
    await clock.advance(20);
    expect(host.sent.length).toBe(sent);
    expect(logs).toEqual([]);
  });

  it('changes the size: resize, snapshot, viewport, controller, settings, then status', async () => {
    const { host, clock, scene, controller, savedSettings } = await bootReady();
    scene.clear();
    host.emit('pet-command', { type: 'size', width: 480 });
    await clock.advance(20);
    expect(host.callsOf('resize_pet').at(-1)!.args).toEqual({ width: 480 });
    expect(scene.of('viewport')[0]).toEqual({ width: 480, height: 587, dpr: 1, displayId: 0 });
    expect([controller.width, controller.height]).toEqual([480, 587]);
    expect(savedSettings()).toMatchObject({ width: 480 });
    expect(statuses(host).at(-1)).toMatchObject({ width: 480 });
  });

  it('a flood of size commands: one change at a time, the last size wins, every command answered', async () => {
    const { host, clock, controller, savedSettings } = await bootReady();
    host.delays.resize_pet = 30;
    const answered = statuses(host).length;
    const resizes = host.callsOf('resize_pet').length;
    const widths = Array.from({ length: 200 }, (_, i) => [480, 640, 800][i % 3]);
    for (const width of widths) host.emit('pet-command', { type: 'size', width });
    await clock.advance(500);
    const sent = host.callsOf('resize_pet').slice(resizes).map((call) => call.args.width);
    expect(sent).toEqual([480, widths.at(-1)]); // the first at once, then only the last of those that waited
    expect([controller.width, host.window.width]).toEqual([widths.at(-1), widths.at(-1)]);
    expect(savedSettings()).toMatchObject({ width: widths.at(-1) });
    expect(statuses(host).length).toBe(answered + widths.length);
    expect(statuses(host).at(-1)).toMatchObject({ width: widths.at(-1) });
  });

  it.each([
    ['a width not among the sizes', { type: 'size', width: 500 }],
    ['a width as text', { type: 'size', width: '480' }],
  ])('ignores a size command with %s but still answers', async (_name, command) => {
    const { host, clock } = await bootReady();
    const resizes = host.callsOf('resize_pet').length;
    const answered = statuses(host).length;
    host.emit('pet-command', command);
    await clock.advance(20);
    expect(host.callsOf('resize_pet').length).toBe(resizes);
    expect(statuses(host).length).toBe(answered + 1);
  });

  it('ignores a size command during a drag', async () => {
    const { host, clock, bridge } = await bootReady();
    bridge.startDrag(1);
    host.left = true;
    const resizes = host.callsOf('resize_pet').length;
    host.emit('pet-command', { type: 'size', width: 480 });
    await clock.advance(20);
    expect(host.callsOf('resize_pet').length).toBe(resizes);
    expect(statuses(host).at(-1)).toMatchObject({ width: 320 });
  });

  it('after a failing resize logs, sends no status, keeps the new width and ticks again', async () => {
    const { host, clock, controller, logs } = await bootReady();
    host.failures.resize_pet = '尺寸无效';
    const answered = statuses(host).length;
    host.emit('pet-command', { type: 'size', width: 640 });
    await clock.advance(20);
    expect(logs.map(([prefix, error]) => [prefix, (error as Error).message])).toEqual([['[desktop]', '尺寸无效']]);
    expect(statuses(host).length).toBe(answered);
    const before = controller.clock;
    await clock.advance(50);
    expect(controller.clock).toBeGreaterThan(before);
    host.emit('pet-command', { type: 'status' });
    expect(statuses(host).at(-1)).toMatchObject({ width: 640 });
  });

  describe('a size whose window is taller than the work area (875 high: 640 fits, 800 does not)', () => {
    const resizes = (host: DesktopHarness['host']) => host.callsOf('resize_pet').map((call) => call.args.width);

    it.each([
      ['saved before a restart', { savedSettings: '{"width":1600}' }, null, [1600, 640]],
      ['chosen in the menu', {}, 1600, [320, 640]],
      ['800 chosen in the menu', {}, 800, [320, 640]],
    ])('is drawn at the largest size that fits when %s; the menu and the settings keep the choice', async (_name, options, command, drawn) => {
      const { host, clock, controller, savedSettings } = await bootReady(options);
      if (command !== null) host.emit('pet-command', { type: 'size', width: command });
      await clock.advance(5_100);
      expect(resizes(host)).toEqual(drawn);
      expect([controller.width, controller.height]).toEqual([640, 782]);
      const chosen = command ?? 1600;
      expect(statuses(host).at(-1)).toMatchObject({ width: chosen });
      expect(savedSettings()).toMatchObject({ width: chosen });
    });

    it('at a first start places the size it draws at the bottom right of the work area', async () => {
      const { host } = await boot({ savedSettings: '{"width":1600}' });
      expect(host.callsOf('place_pet')[0].args).toEqual({ x: 1440 - 640 - 40, y: 900 - 782 });
    });

    it('comes back to the chosen size when the work area grows, and shrinks again when it does', async () => {
      const { host, clock, controller } = await bootReady({ savedSettings: '{"width":1600}' });
      const tall = { id: 0, bounds: { x: 0, y: 0, width: 2560, height: 2100 }, workArea: { x: 0, y: 0, width: 2560, height: 2070 }, scale: 1 };
      host.displays = [tall];
      await clock.advance(100);
      expect(resizes(host).at(-1)).toBe(1600);
      expect(controller.width).toBe(1600);
      host.displays = [{ ...tall, workArea: { ...tall.workArea, height: 1000 } }];
      await clock.advance(100);
      expect(resizes(host).at(-1)).toBe(800);
      expect(statuses(host).at(-1)).toMatchObject({ width: 1600 });
    });

    it('carried onto a taller display, is drawn at the chosen size there', async () => {
      const small = { id: 0, bounds: { x: 0, y: 0, width: 1440, height: 900 }, workArea: { x: 0, y: 0, width: 1440, height: 870 }, scale: 1 };
      const tall = { id: 1, bounds: { x: 1440, y: 0, width: 2560, height: 2160 }, workArea: { x: 1440, y: 0, width: 2560, height: 2160 }, scale: 1 };
      const { host, clock, bridge, controller } = await bootReady({ savedSettings: '{"width":1600}', displays: [small, tall] });
      expect(controller.width).toBe(640);
      host.cursor = { x: controller.x + 300, y: controller.y + 400 };
      await clock.advance(20);
      bridge.startDrag(5);
      host.left = true;
      host.cursor = { x: host.cursor.x + 1500, y: host.cursor.y };
      await clock.advance(50);
      expect(resizes(host).at(-1)).toBe(640); // not while carried
      host.left = false;
      await clock.advance(100);
      expect(resizes(host).at(-1)).toBe(1600);
      expect(controller.display?.id).toBe(1);
    });
  });

  it('follow "eyes" changes nothing; follow "mouse" emits camera 1 and look pointers from the next poll', async () => {
    const { host, clock, scene } = await bootReady({ scale: 2 });
    host.emit('pet-command', { type: 'follow', mode: 'eyes' });
    expect(scene.of('camera')).toEqual([]);
    expect(statuses(host).at(-1)).toMatchObject({ followMode: 'off' });
    host.emit('pet-command', { type: 'follow', mode: 'mouse' });
    expect(scene.of('camera')).toEqual([{ id: 1, mode: 'mouse', mirror: true }]);
    host.cursor = { x: host.window.x + 100, y: host.window.y + 40 };
    await clock.advance(20);
    expect(scene.of('lookPointer').at(-1)).toEqual({ x: 50, y: 20, windowX: 0, windowY: 0, display: { width: 720, height: 450 } });
    host.emit('pet-command', { type: 'mirror', enabled: false });
    expect(scene.of('camera').at(-1)).toEqual({ id: 2, mode: 'mouse', mirror: false });
  });

  it('gravity off is saved at once and restored at the next start', async () => {
    const { host, storage, controller, savedSettings } = await bootReady();
    host.emit('pet-command', { type: 'gravity', enabled: false });
    expect(controller.gravityEnabled).toBe(false);
    expect(savedSettings()).toMatchObject({ gravityEnabled: false });
    const restarted = await boot({ savedSettings: storage.getItem('pet-settings-v1')! });
    expect(restarted.controller.gravityEnabled).toBe(false);
  });

  it('topmost is passed to the host and saved', async () => {
    const { host, clock, savedSettings } = await bootReady();
    host.emit('pet-command', { type: 'topmost', enabled: 0 });
    await clock.advance(1);
    expect([host.topmost, savedSettings()]).toEqual([false, expect.objectContaining({ topmost: false })]);
    expect(statuses(host).at(-1)).toMatchObject({ topmost: false });
  });

  it('reset walks the window to 24 scaled pixels inside the work area corner and plays breath', async () => {
    const { host, clock, scene, controller } = await bootReady({
      scale: 2,
      displays: [{ id: 0, bounds: { x: 0, y: 0, width: 2880, height: 1800 }, workArea: { x: 0, y: 50, width: 2880, height: 1750 }, scale: 2 }],
    });
    controller.dragTo(300, 300);
    host.emit('pet-command', { type: 'reset' });
    expect(scene.of('action')).toEqual(['breath']);
    expect(controller.x).toBe(2880 - controller.width - 48);
    await clock.advance(100);
    expect(host.window.x).toBe(2880 - controller.width - 48);
  });

  it('relays actions and pause', async () => {
    const { host, scene } = await bootReady();
    host.emit('pet-command', { type: 'action', action: 'dance' });
    host.emit('pet-command', { type: 'action', action: 'fly' });
    host.emit('pet-command', { type: 'pause', paused: true });
    expect(scene.of('action')).toEqual(['dance']);
    expect(scene.of('pause')).toEqual([true]);
  });

  it('blocks the controller while the panel is open', async () => {
    const { host, controller } = await bootReady();
    host.emit('panel-open', true);
    expect(controller.blocked).toBe(true);
    host.emit('panel-open', false);
    expect(controller.blocked).toBe(false);
    expect(host.sentOf('pet-status').length).toBeGreaterThanOrEqual(2);
  });
});

describe('scene reports', () => {
  it('hands every mask to the host, and accepted ones to the body region', async () => {
    const { host, clock, bridge, controller } = await bootReady();
    const tooSmall = encodeProjectionMask((column, row) => row === 0 && column < 19);
    const body = encodeProjectionMask((column, row) => row > 20 && column > 10 && column < 30);
    bridge.setCharacterProjection(tooSmall);
    await clock.advance(1);
    expect(controller.region.signature).toBeNull();
    expect(host.callsOf('set_projection').at(-1)!.args).toEqual({ p: tooSmall });
    bridge.setCharacterProjection(body);
    await clock.advance(1);
    expect(controller.region.signature).toBe(body.bits);
    expect(host.projection).toHaveLength(280);
  });

  it('turns camera following off on a camera error and relays the camera state unchanged', async () => {
    const { host, clock, bridge } = await bootReady();
    host.emit('pet-command', { type: 'follow', mode: 'camera' });
    const state = { active: false, reason: 'error', message: '摄像头不可用', mode: 'camera', commandId: 1 };
    bridge.setCameraState(state);
    await clock.advance(1);
    expect(statuses(host).at(-1)).toMatchObject({ followMode: 'off' });
    expect(host.sentOf('camera-status').map((sent) => [sent.label, sent.payload])).toEqual([['panel', state]]);
  });

  it('starts a wanted walk of 30 s when idle, and retries it after ticks otherwise', async () => {
    const { clock, bridge, controller } = await bootReady();
    bridge.setAnimationState({ mode: 'walk', paused: false });
    expect(controller.mode).toBe('walk');
    expect(controller.walkUntil - controller.clock).toBe(30);
    bridge.setAnimationState({ mode: 'breath', paused: false });
    expect(controller.mode).toBe('idle');

    controller.dragTo(controller.x, controller.y - 100);
    controller.drop();
    bridge.setAnimationState({ mode: 'walk', paused: false });
    expect(controller.mode).toBe('fall');
    await clock.advance(3000);
    expect(controller.mode).toBe('walk');
  });

  it('forbids spontaneous walks during other actions', async () => {
    const { bridge, controller } = await bootReady();
    bridge.setAnimationState({ mode: 'dance', paused: false });
    expect(controller.idleEnabled).toBe(false);
    bridge.setAnimationState({ mode: 'breath', paused: false });
    expect(controller.idleEnabled).toBe(true);
  });

  it('opens the menu', async () => {
    const { host, clock, bridge } = await bootReady();
    bridge.showMenu();
    await clock.advance(1);
    expect(host.callsOf('show_panel').map((c) => c.args)).toEqual([{ page: 'menu' }]);
  });
});

describe('timers', () => {
  it('asks for the window list every 750 ms once ready, and stands on it', async () => {
    const { host, clock, bridge, controller } = await boot();
    await clock.advance(1600);
    expect(host.callsOf('window_surfaces')).toEqual([]);
    bridge.ready();
    host.surfaces = [{ id: 'mac-7', x: 900, y: 600, width: 500, height: 200 }];
    controller.dragTo(controller.x, 100);
    controller.drop();
    await clock.advance(1600);
    expect(host.callsOf('window_surfaces').length).toBe(2);
    await clock.advance(3000);
    expect(controller.ground?.id).toBe('window:mac-7');
  });

  it('saves every 5 s while ready and not dragging', async () => {
    const { host, clock, bridge, storage } = await boot();
    await clock.advance(5000);
    expect(storage.writesOf('pet-settings-v1')).toBe(0);
    bridge.ready();
    await clock.advance(10_000);
    expect(storage.writesOf('pet-settings-v1')).toBe(2);
    bridge.startDrag(1);
    host.left = true;
    await clock.advance(10_000);
    expect(storage.writesOf('pet-settings-v1')).toBe(2);
  });

  it('logs a refused settings write and keeps the stored text whole', async () => {
    const saved = '{"width":480,"position":{"x":10,"y":10},"topmost":true,"cameraMirror":true,"gravityEnabled":true}';
    const { host, storage, logs } = await bootReady({ savedSettings: saved });
    storage.failWrites = true;
    host.emit('pet-command', { type: 'gravity', enabled: false });
    expect(storage.getItem('pet-settings-v1')).toBe(saved);
    expect(logs.some(([prefix]) => prefix === '[desktop]')).toBe(true);
  });
});
