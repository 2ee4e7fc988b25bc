/**
 * The pet page with a host that reports desktop changes by itself ("desktop-watch"): the poll slows down while
 * nothing happens and comes back at once when something does, the window list follows "windows-changed", and
 * a full-screen window holds the character still.
 */
import { describe, expect, it } from 'vitest';
import { readDesktopWatch } from './desktopWatch';
import { PollPeriods } from './pollCadence';
import { bootDesktopHarness, type DesktopHarnessOptions } from './testing/desktopHarness';

const WATCHING = { pointer: true, windows: true, fullScreen: true };

/** Boots, reports ready, lets the character land, then the host announces what it reports. */
async function bootWatched(options: DesktopHarnessOptions = {}, watch: unknown = WATCHING) {
  const made = await bootDesktopHarness(options);
  made.bridge.ready();
  for (let waited = 0; waited < 10_000 && made.controller.mode !== 'idle'; waited += 100) await made.clock.advance(100);
  expect(made.controller.mode).toBe('idle');
  made.host.emit('desktop-watch', watch);
  // Let the fast polling after the last activity run out.
  await made.clock.advance(2000);
  return made;
}

const snapshotGaps = (host: Awaited<ReturnType<typeof bootWatched>>['host'], since: number) => {
  const times = host.callsOf('desktop_snapshot').map((c) => c.at).filter((t) => t >= since);
  return times.slice(1).map((t, i) => t - times[i]);
};

describe('readDesktopWatch', () => {
  it.each([
    [WATCHING, WATCHING],
    [{ pointer: 1, windows: 'yes', fullScreen: true }, { pointer: false, windows: false, fullScreen: true }],
    [null, { pointer: false, windows: false, fullScreen: false }],
    ['everything', { pointer: false, windows: false, fullScreen: false }],
  ])('%j', (payload, expected) => {
    expect(readDesktopWatch(payload)).toEqual(expected);
  });
});

describe('with a host that reports desktop changes', () => {
  it('polls slowly at rest and keeps the controller clock in real time', async () => {
    const { host, clock, controller } = await bootWatched();
    const since = clock.now;
    const before = controller.clock;
    await clock.advance(3000);
    expect(new Set(snapshotGaps(host, since))).toEqual(new Set([PollPeriods.rest]));
    expect(controller.clock - before).toBeCloseTo(3, 1);
  });

  it.each([
    ['standing', 'breath'],
    ['in the middle of a walk, which stops where it is', 'walk'],
  ])('polls once a second while the animation is paused %s and nothing happens', async (_name, mode) => {
    const { host, clock, bridge, controller } = await bootWatched();
    const walking = mode === 'walk';
    if (walking) bridge.setAnimationState({ mode, paused: false });
    await clock.advance(500);
    bridge.setAnimationState({ mode, paused: true });
    const since = clock.now + 1000;
    const x = controller.x;
    await clock.advance(5000);
    expect(new Set(snapshotGaps(host, since))).toEqual(new Set([PollPeriods.paused]));
    expect([controller.mode, controller.x]).toEqual([walking ? 'walk' : 'idle', x]);
  });

  it('keeps polling every 16 ms when the host reports only part of the changes', async () => {
    const { host, clock } = await bootWatched({}, { pointer: false, windows: true, fullScreen: true });
    const since = clock.now;
    await clock.advance(200);
    expect(Math.max(...snapshotGaps(host, since))).toBe(16);
  });

  it('reads the window list when the host reports a change, and follows a window that moves under the character', async () => {
    const { host, clock, controller } = await bootWatched();
    host.surfaces = [{ id: 'x11-7', x: 900, y: 600, width: 500, height: 200 }];
    controller.dragTo(controller.x, 100);
    controller.drop();
    host.emit('windows-changed', null);
    await clock.advance(4000);
    expect(controller.ground?.id).toBe('window:x11-7');
    expect(controller.mode).toBe('idle');
    await clock.advance(2000);

    const lists = host.callsOf('window_surfaces').length;
    host.surfaces = [{ id: 'x11-7', x: 900, y: 650, width: 500, height: 200 }];
    const moved = clock.now;
    host.emit('windows-changed', null);
    await clock.advance(40);
    expect(host.callsOf('window_surfaces').length).toBe(lists + 1);
    expect(controller.footY).toBe(650);
    // The character followed within a poll or two, not at the next slow poll.
    const placed = host.callsOf('place_pet').filter((c) => c.at >= moved);
    expect(placed.length).toBeGreaterThan(0);
    expect(placed[0].at - moved).toBeLessThanOrEqual(20);
  });

  it('takes the window list the host sends with the change, without asking for it', async () => {
    const { host, clock, controller } = await bootWatched();
    host.surfaces = [{ id: 'x11-7', x: 900, y: 600, width: 500, height: 200 }];
    controller.dragTo(controller.x, 100);
    controller.drop();
    host.emit('windows-changed', host.surfaces);
    await clock.advance(4000);
    expect(controller.ground?.id).toBe('window:x11-7');
    await clock.advance(2000);

    const lists = host.callsOf('window_surfaces').length;
    const moved = clock.now;
    host.emit('windows-changed', [{ id: 'x11-7', x: 900, y: 650, width: 500, height: 200 }]);
    await clock.advance(40);
    expect(host.callsOf('window_surfaces').length).toBe(lists);
    expect(controller.footY).toBe(650);
    const placed = host.callsOf('place_pet').filter((c) => c.at >= moved);
    expect(placed[0].at - moved).toBeLessThanOrEqual(20);
  });

  it('keeps a list the host sent over an older answer that arrives after it', async () => {
    const { host, clock, controller } = await bootWatched();
    host.surfaces = [{ id: 'x11-7', x: 900, y: 600, width: 500, height: 200 }];
    host.emit('windows-changed', null);
    await clock.advance(10);
    controller.dragTo(controller.x, 100);
    controller.drop();
    await clock.advance(4000);
    expect(controller.ground?.id).toBe('window:x11-7');

    // Asked for now, answered late with the window where it was…
    host.delays.window_surfaces = 100;
    host.emit('windows-changed', null);
    await clock.advance(10);
    // …while the host has sent it moved.
    host.emit('windows-changed', [{ id: 'x11-7', x: 900, y: 650, width: 500, height: 200 }]);
    await clock.advance(500);
    expect(controller.footY).toBe(650);
  });

  it('asks for one window list at a time however many changes arrive', async () => {
    const { host, clock } = await bootWatched();
    host.delays.window_surfaces = 30;
    const lists = host.callsOf('window_surfaces').length;
    for (let i = 0; i < 10; i++) {
      host.emit('windows-changed', null);
      await clock.advance(5);
    }
    await clock.advance(200);
    // One at once, one for everything that came while it was answered, one more at most.
    expect(host.callsOf('window_surfaces').length - lists).toBeLessThanOrEqual(3);
    expect(host.callsOf('window_surfaces').length - lists).toBeGreaterThanOrEqual(2);
  });

  it('reads the window list rarely while nothing changes', async () => {
    const { host, clock } = await bootWatched();
    const lists = host.callsOf('window_surfaces').length;
    await clock.advance(25_000);
    expect(host.callsOf('window_surfaces').length - lists).toBeLessThanOrEqual(3);
  });

  it('polls at once when a drag starts', async () => {
    const { host, clock, bridge } = await bootWatched();
    await clock.advance(10);
    const before = host.callsOf('desktop_snapshot').length;
    bridge.startDrag(1);
    host.left = true;
    await clock.advance(1);
    expect(host.callsOf('desktop_snapshot').length).toBe(before + 1);
  });

  it.each([1, 2])('counts the travel that lifts the character from the press, not from an older snapshot (scale %d)', async (scale) => {
    const { host, clock, bridge, controller } = await bootWatched({ scale });
    const lifts: unknown[] = [];
    bridge.onDragLift((event) => lifts.push(event));
    // The cursor came onto the character since the last poll; the press lands before the next one.
    const press = { x: 150, y: 200 };
    host.cursor = { x: controller.x + press.x * scale, y: controller.y + press.y * scale };
    bridge.startDrag(1, press);
    host.left = true;
    host.cursor = { ...host.cursor, x: host.cursor.x - 3 };
    await clock.advance(50);
    expect(lifts).toEqual([]);
    host.cursor = { ...host.cursor, x: host.cursor.x - 3 };
    await clock.advance(50);
    expect(lifts).toEqual([{ id: 1 }]);
  });

  it('sends the followed pointer at least every 100 ms while it is still, every poll while it moves', async () => {
    const { host, clock, bridge } = await bootWatched();
    const looks: number[] = [];
    bridge.onLookPointer(() => looks.push(clock.now));
    host.emit('pet-command', { type: 'follow', mode: 'mouse' });
    await clock.advance(3000);
    const still = looks.filter((t) => t > clock.now - 1500);
    expect(Math.max(...still.slice(1).map((t, i) => t - still[i]))).toBeLessThanOrEqual(PollPeriods.lookingStill);
    for (let i = 0; i < 10; i++) {
      host.cursor = { x: 100 + i * 10, y: 100 };
      await clock.advance(16);
    }
    const moving = looks.filter((t) => t > clock.now - 100);
    expect(Math.max(...moving.slice(1).map((t, i) => t - moving[i]))).toBeLessThanOrEqual(16);
  });

  it('holds the character still while a full-screen window hides it, and goes on where it was', async () => {
    const { host, clock, controller } = await bootWatched();
    controller.nextWalk = controller.clock + 1;
    host.emit('full-screen', true);
    const where = [controller.x, controller.y];
    const ticked = controller.clock;
    const since = clock.now;
    await clock.advance(10_000);
    expect([controller.x, controller.y, controller.mode]).toEqual([...where, 'idle']);
    expect(controller.clock).toBe(ticked);
    expect(Math.min(...snapshotGaps(host, since + 1100))).toBe(PollPeriods.covered);
    host.emit('full-screen', false);
    await clock.advance(3000);
    expect(controller.clock).toBeGreaterThan(ticked);
    expect(controller.mode).toBe('walk');
  });
});
