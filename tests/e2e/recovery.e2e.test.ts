/**
 * The application when something goes wrong: a page's renderer process killed (once, again soon after, the
 * panel's too), messages from a page that nest too deeply or are too large, a hard kill two seconds after a
 * settings change, a start with "always on top" off, a crash of the application process itself, its main thread
 * stuck for good.
 */
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { BINARY, launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { applicationProcess, descendants, freezeThread, parentOf, processState, rendererOf, threadSleeps } from './support/processes';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { sleep, waitFor, type WindowRect, type Xterm } from './support/x11';

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;
const xterms: Xterm[] = [];

beforeAll(async () => {
  desktop = await startVirtualDesktop();
  app = await launchMossle(desktop);
  probe = new PetProbe(desktop, app);
  await probe.shown();
});

afterAll(async () => {
  for (const x of xterms.splice(0)) x.close();
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

const x11 = () => desktop.x11;

async function openXterm(title: string, x: number, y: number, columns: number, rows: number, colours: { background?: string } = {}): Promise<Xterm> {
  const xterm = await x11().openXterm(title, x, y, columns, rows, colours);
  xterms.push(xterm);
  return xterm;
}

/** The position the pet page saved last. */
const savedPosition = () =>
  app.pet.evaluate<{ x: number; y: number } | null>(`JSON.parse(localStorage.getItem('pet-settings-v1') || '{}').position || null`);

/** The pet standing still, once the page has saved that place. */
async function standingPlaceSaved() {
  const standing = await probe.settled();
  await waitFor(async () => {
    const saved = await savedPosition();
    return saved && saved.x === standing.x && saved.y === standing.y ? saved : undefined;
  }, 'the standing place saved');
  return standing;
}

/**
 * The reloaded page's first standing state: where it came back. Its first walk of its own comes ten seconds or
 * more after its start, however long the reload took on a busy machine.
 */
function firstStandingState() {
  return waitFor(async () => {
    const state = await probe.controller();
    return state.mode === 'idle' && state.ground ? state : undefined;
  }, 'the pet standing again', 60_000);
}

/** The lines the host wrote about ended renderers. */
const rendererLines = () => app.output().split('\n').filter((line) => line.includes('the renderer of the'));

/**
 * Waits until the screen at `point` shows what `behind` (a picture of the screen over `area`, taken while our
 * window was not there) has at that point: the window is transparent there.
 */
async function desktopShowsThrough(point: { x: number; y: number }, behind: Buffer, area: WindowRect, what: string): Promise<void> {
  expect(point.x >= area.x && point.x < area.x + area.width && point.y >= area.y && point.y < area.y + area.height).toBe(true);
  const i = ((point.y - area.y) * area.width + (point.x - area.x)) * 3;
  const expected = [...behind.subarray(i, i + 3)];
  let seen: number[] = [];
  await waitFor(async () => {
    seen = [...(await x11().pixels({ ...point, width: 1, height: 1 }))];
    return seen.every((value, k) => Math.abs(value - expected[k]) <= 8) ? true : undefined;
  }, `the desktop behind ${what} at ${point.x},${point.y} (${expected}; seen ${seen})`).catch(async (error: Error) => {
    await x11().screenshot('/tmp/mossle-recovery-opaque.png');
    throw new Error(`${error.message}; last seen ${seen}, screenshot /tmp/mossle-recovery-opaque.png`);
  });
}

/** A point of the shown panel window, on none of the page's elements (outside its card), in desktop pixels. */
async function panelPointOutsideCard(): Promise<{ x: number; y: number }> {
  const panel = await x11().windowInfo(app.panelWindow);
  const local = await app.panel.evaluate<{ x: number; y: number } | null>(`(() => {
    const w = innerWidth, h = innerHeight;
    const candidates = [[w - 4, h - 4], [4, h - 4], [w - 4, 4], [4, 4], [w / 2, h - 4], [w - 4, h / 2]];
    for (const [x, y] of candidates) {
      const at = document.elementFromPoint(x, y);
      if (at === null || at === document.body || at === document.documentElement) return { x: x * devicePixelRatio, y: y * devicePixelRatio };
    }
    return null;
  })()`);
  if (!local) throw new Error('the panel page covers its whole window');
  return { x: Math.round(panel.x + local.x), y: Math.round(panel.y + local.y) };
}

async function focusElsewhere(holder: Xterm): Promise<void> {
  const frame = await holder.frame();
  await x11().click(frame.x + Math.round(frame.width / 2), frame.y + Math.round(frame.height / 2));
  await waitFor(async () => ((await x11().activeWindow()) === holder.id ? true : undefined), 'focus on the holder');
}

describe('a page whose renderer dies', () => {
  test('the pet lets every click through while its page is gone, forgets the drag, and comes back at its saved place', async () => {
    const before = await standingPlaceSaved();
    const body = await probe.characterPoint();
    const window = await probe.window();
    // Dark, so that an opaque white window over it shows.
    const below = await openXterm('below-the-pet', window.x - 20, window.y + 20, 70, 22, { background: '#203848' });
    const holder = await openXterm('focus-holder', 20, 20, 30, 5);
    await focusElsewhere(holder);
    // The page dies in the middle of a drag.
    expect(await app.panel.invoke('set_dragging', { active: true })).toMatchObject({ ok: true });

    const renderer = await rendererOf(app, app.pet);
    const killedAt = Date.now();
    process.kill(renderer, 'SIGKILL');
    await waitFor(async () => ((await probe.window()).mapState !== 'IsViewable' ? true : undefined), 'pet window gone');
    const behind = await x11().pixels(window); // the window's place without it
    await x11().click(body.x, body.y);
    await waitFor(async () => ((await x11().activeWindow()) === below.id ? true : undefined), 'the click on the character reached the xterm');

    await probe.shown();
    const shownAt = Date.now();
    const back = await firstStandingState();
    console.log(`renderer kill to the pet shown again: ${shownAt - killedAt} ms, standing at its place: ${Date.now() - killedAt} ms`);
    expect(back.x).toBeCloseTo(before.x, 6);
    expect(back.feet).toBeCloseTo(before.feet, 0);
    // As transparent as before: beside the character the desktop shows through.
    await desktopShowsThrough(await probe.emptyPoint(), behind, window, 'the reloaded pet page');
    expect(rendererLines()).toHaveLength(1);
    expect(rendererLines()[0]).toMatch(/the renderer of the pet page was killed \(exit code 9\); reloading the page in 0\.5 s$/);

    // The drag the dead page left behind is over: a click beside the character passes through again.
    await focusElsewhere(holder);
    await probe.pointAt(await probe.emptyPoint());
    const empty = await probe.emptyPoint();
    await x11().click(empty.x, empty.y);
    await waitFor(async () => ((await x11().activeWindow()) === below.id ? true : undefined), 'a click beside the character reached the xterm');
    below.close();
    holder.close();
  });

  test('a page that keeps dying is reloaded after longer and longer waits', async () => {
    const lines = rendererLines().length;
    process.kill(await rendererOf(app, app.pet), 'SIGKILL');
    await waitFor(async () => (rendererLines().length === lines + 1 ? true : undefined), 'the first line');
    // Killed again as soon as the reloaded page runs: the wait doubles.
    await waitFor(async () => ((await app.pet.evaluate('document.readyState')) ? true : undefined), 'the page reloaded');
    process.kill(await rendererOf(app, app.pet), 'SIGKILL');
    await waitFor(async () => (rendererLines().length === lines + 2 ? true : undefined), 'the second line');
    const waits = rendererLines()
      .slice(lines)
      .map((line) => Number(/pet page was killed .*reloading the page in ([\d.]+) s$/.exec(line)?.[1]));
    expect(waits[0]).toBeGreaterThanOrEqual(0.5);
    expect(waits[1]).toBe(2 * waits[0]);
    await probe.shown();
  });

  test('the panel page comes back too; while it is gone the panel is hidden and the pet is not held', async () => {
    expect(await app.pet.invoke('show_panel', { page: 'menu' })).toMatchObject({ ok: true });
    await waitFor(async () => ((await x11().windowInfo(app.panelWindow)).mapState === 'IsViewable' ? true : undefined), 'panel shown');
    await waitFor(async () => ((await app.pet.evaluate('window.desktopWorld.blocked')) ? true : undefined), 'the pet held by the open panel');

    process.kill(await rendererOf(app, app.panel), 'SIGKILL');
    await waitFor(async () => ((await x11().windowInfo(app.panelWindow)).mapState !== 'IsViewable' ? true : undefined), 'panel hidden');
    await waitFor(async () => (!(await app.pet.evaluate('window.desktopWorld.blocked')) ? true : undefined), 'the pet free again');
    expect(rendererLines().at(-1)).toMatch(/the renderer of the panel page was killed \(exit code 9\); reloading the page in 0\.5 s$/);

    await waitFor(async () => ((await app.panel.invoke('panel_page')).ok ? true : undefined), 'the panel page reloaded', 60_000);
    // Opened over the bare desktop, away from the pet; what the desktop shows there before it opens.
    await x11().mouseMove(120, 100);
    const around = { x: 100, y: 80, width: 500, height: 420 };
    const behind = await x11().pixels(around);
    expect(await app.pet.invoke('show_panel', { page: 'menu' })).toMatchObject({ ok: true });
    await waitFor(async () => ((await x11().windowInfo(app.panelWindow)).mapState === 'IsViewable' ? true : undefined), 'panel shown again');
    await desktopShowsThrough(await panelPointOutsideCard(), behind, around, 'the reloaded panel page');
    expect(await app.panel.invoke('hide_panel')).toMatchObject({ ok: true });
  });

  test('a panel page that comes up without its host channel is ended and reloaded, and the menu answers again', async () => {
    // The channel's client library kept out of the page: it loads, but cannot reach the host.
    await app.panel.send('Page.enable');
    const { identifier } = await app.panel.send<{ identifier: string }>('Page.addScriptToEvaluateOnNewDocument', {
      source: `Object.defineProperty(window, 'QWebChannel', { get: () => undefined, set: () => undefined, configurable: false }); window.__cutOff = true;`,
    });
    const cutOffLine = 'Mossle: the panel page has not reached the host in the 30 s since it loaded; ending its renderer';
    const cutOffLines = () => app.output().split('\n').filter((line) => line.includes(cutOffLine)).length;
    const cutOffsBefore = cutOffLines();
    const lines = rendererLines().length;
    await app.panel.send('Page.reload');
    await waitFor(
      async () => ((await app.panel.evaluate(`document.readyState === 'complete' && window.__cutOff === true && !window.mossleHost`)) ? true : undefined),
      'the panel page loaded without its channel',
      60_000,
    );
    // Only this load: the next one, in the renderer the host starts, is left as it comes.
    await app.panel.send('Page.removeScriptToEvaluateOnNewDocument', { identifier });
    await waitFor(async () => (cutOffLines() > cutOffsBefore ? true : undefined), 'the host ending the cut-off panel page', 120_000);
    await waitFor(async () => (rendererLines().length > lines ? true : undefined), 'the renderer ended');
    expect(rendererLines().at(-1)).toMatch(/the renderer of the panel page was killed \(exit code 9\); reloading the page in [\d.]+ s$/);
    await waitFor(async () => ((await app.panel.invoke('panel_page')).ok ? true : undefined), 'the panel page reaching the host again', 120_000);
    expect(await app.pet.invoke('show_panel', { page: 'menu' })).toMatchObject({ ok: true });
    await waitFor(async () => ((await x11().windowInfo(app.panelWindow)).mapState === 'IsViewable' ? true : undefined), 'panel shown');
    expect(await app.panel.invoke('hide_panel')).toMatchObject({ ok: true });
  }, 300_000);

  test('a page that stops calling the host (its renderer stopped) is ended and reloaded, and the pet comes back at its place', async () => {
    const before = await standingPlaceSaved();
    const lines = rendererLines().length;
    const renderer = await rendererOf(app, app.pet);
    process.kill(renderer, 'SIGSTOP'); // frozen: alive, but it runs nothing
    await waitFor(
      async () => (app.output().includes('Mossle: the pet page has not called the host for 45 s; ending its renderer') ? true : undefined),
      'the host ending the silent page',
      120_000,
    );
    await waitFor(async () => (rendererLines().length === lines + 1 ? true : undefined), 'the renderer ended');
    expect(rendererLines().at(-1)).toMatch(/the renderer of the pet page was killed \(exit code 9\); reloading the page in [\d.]+ s$/);
    await probe.shown();
    const back = await firstStandingState();
    expect(back.x).toBeCloseTo(before.x, 6);
  }, 300_000);
});

describe('a page or a host that stops answering', () => {
  /** Waits until the X server routes a press at `point` past the pet window (or to it, with `taken`). */
  const pressesGo = (point: { x: number; y: number }, taken: boolean, what: string) =>
    waitFor(async () => {
      await x11().mouseMove(point.x, point.y);
      return (await x11().pointerOver(app.petWindow)) === taken ? true : undefined;
    }, what);

  test('a pet page frozen in the middle of a drag lets clicks beside the character through within seconds, and decides again once it runs', async () => {
    await standingPlaceSaved();
    const window = await probe.window();
    const below = await openXterm('under-a-frozen-pet', window.x - 20, window.y + 20, 70, 22);
    const holder = await openXterm('holding-the-focus-away', 20, 20, 30, 5);
    const empty = await probe.emptyPoint();
    // A drag: the whole window takes the mouse, beside the character too.
    expect(await app.panel.invoke('set_dragging', { active: true })).toMatchObject({ ok: true });
    await pressesGo(empty, true, 'the dragged pet taking presses beside the character');

    const renderer = await rendererOf(app, app.pet);
    process.kill(renderer, 'SIGSTOP');
    const frozenAt = Date.now();
    try {
      // Well before the page watchdog's 45 s.
      await pressesGo(empty, false, 'presses beside the frozen pet passing it');
      console.log(`page frozen to clicks passing beside the character: ${Date.now() - frozenAt} ms`);
      await focusElsewhere(holder);
      await x11().click(empty.x, empty.y);
      await waitFor(async () => ((await x11().activeWindow()) === below.id ? true : undefined), 'the click beside the frozen pet reached the xterm');
    } finally {
      process.kill(renderer, 'SIGCONT');
    }
    // Running again, the page's snapshots decide: the drag still on record takes the whole window again.
    await pressesGo(empty, true, 'the page deciding click-through again');
    expect(await app.panel.invoke('set_dragging', { active: false })).toMatchObject({ ok: true });
    await pressesGo(empty, false, 'presses beside the character passing once the drag is over');
    const body = await probe.characterPoint();
    await pressesGo(body, true, 'the character taking presses');
    expect(rendererLines().filter((line) => line.includes('has not called the host'))).toEqual([]);
    below.close();
    holder.close();
  });

  test('a host whose main thread is held up lets clicks beside the character through within seconds', async () => {
    await standingPlaceSaved();
    const window = await probe.window();
    const below = await openXterm('under-a-held-up-host', window.x - 20, window.y + 20, 70, 22);
    const holder = await openXterm('holding-the-focus-too', 20, 20, 30, 5);
    const empty = await probe.emptyPoint();
    const body = await probe.characterPoint();
    await probe.pointAt(body); // the pointer on the character: the window takes the mouse
    await focusElsewhere(holder);
    await probe.pointAt(body);
    const mainThread = await freezeThread(applicationProcess(app)!);
    const heldAt = Date.now();
    try {
      await pressesGo(empty, false, 'presses beside the character passing the held-up host\'s pet');
      console.log(`main thread held up to clicks passing beside the character: ${Date.now() - heldAt} ms`);
      await x11().click(empty.x, empty.y);
      await waitFor(async () => ((await x11().activeWindow()) === below.id ? true : undefined), 'the click beside the character reached the xterm');
    } finally {
      mainThread.release();
    }
    await waitFor(async () => ((await app.panel.invoke('desktop_snapshot')).ok ? true : undefined), 'the host answering again');
    await probe.pointAt(body);
    await pressesGo(body, true, 'the character taking presses again');
    below.close();
    holder.close();
  });
});

describe('messages from pages', () => {
  test('a message nested too deeply or too large is refused with a short error, and the host lives on', async () => {
    const answers = await app.panel.evaluate<Record<string, { ok: boolean; error?: string }>>(`(async () => {
      // The channel object itself: the page's shim would have to build the nested value first.
      const host = await window.mossleHost.object;
      const invoke = (name, text) => new Promise((resolve) => host.invoke(name, text, resolve)).then(JSON.parse);
      const emit = (text) => new Promise((resolve) => host.emitTo('pet', 'pet-command', text, resolve)).then(JSON.parse);
      const nested = (levels) => '['.repeat(levels) + ']'.repeat(levels);
      return {
        deepCommand: await invoke('pet_command', '{"command":' + nested(100000) + '}'),
        deepEvent: await emit(nested(100000)),
        deepestAccepted: await invoke('pet_command', '{"command":' + nested(63) + '}'),
        oneLevelTooDeep: await invoke('pet_command', '{"command":' + nested(64) + '}'),
        largeCommand: await invoke('pet_command', '{"command":"' + 'x'.repeat(1100000) + '"}'),
        largeEvent: await emit('"' + 'x'.repeat(1100000) + '"'),
        longName: await invoke('x'.repeat(200000), '{}'),
      };
    })()`);
    const deep = { ok: false, error: 'message nested too deeply: more than 64 levels' };
    expect(answers.deepCommand).toEqual(deep);
    expect(answers.deepEvent).toEqual(deep);
    expect(answers.oneLevelTooDeep).toEqual(deep);
    expect(answers.deepestAccepted).toEqual({ ok: true, value: null });
    expect(answers.largeCommand).toMatchObject({ ok: false, error: expect.stringMatching(/^message too large: \d+ bytes, the limit is 1048576$/) });
    expect(answers.largeEvent).toMatchObject({ ok: false, error: expect.stringMatching(/^message too large: /) });
    expect(answers.longName.ok).toBe(false);
    expect(answers.longName.error!.length).toBeLessThan(200);
    expect(app.process.exitCode).toBeNull();
    expect(await app.panel.invoke('desktop_snapshot')).toMatchObject({ ok: true });
  });

  test('a flood of size commands from the panel: the host answers meanwhile, and the pet ends at the last size', async () => {
    const before = (await probe.window()).width;
    const sizes = [480, 640, 800];
    const flood = 10_000;
    const last = sizes[(flood - 1) % sizes.length];
    const snapshotMs = await app.panel.evaluate<number>(`(async () => {
      const host = await window.mossleHost.object;
      const startedAt = performance.now();
      for (let i = 0; i < ${flood}; i++) host.invoke('pet_command', JSON.stringify({ command: { type: 'size', width: ${JSON.stringify(sizes)}[i % 3] } }), () => {});
      await new Promise((resolve) => host.invoke('desktop_snapshot', '{}', resolve));
      return performance.now() - startedAt;
    })()`);
    console.log(`10,000 size commands from the panel, then a snapshot: answered after ${Math.round(snapshotMs)} ms`);
    await waitFor(async () => ((await probe.window()).width === last ? true : undefined), `the pet at the last size, ${last}`);
    await waitFor(async () => ((await app.pet.evaluate<number>('window.desktopWorld.width')) === last ? true : undefined), 'the page at the last size');
    expect(app.process.exitCode).toBeNull();
    expect(await app.panel.invoke('pet_command', { command: { type: 'size', width: before } })).toMatchObject({ ok: true });
    await waitFor(async () => ((await probe.window()).width === before ? true : undefined), 'the pet back at its size');
  });

  test('the panel\'s services channel refuses a huge operation name, deep or large arguments, and never echoes them whole', async () => {
    const answers = await app.panel.evaluate<Record<string, { ok: boolean; error?: string }>>(`(async () => {
      // The channel object itself, as a hostile page would use it.
      const services = (await window.mossleHost.objects).services;
      let nextId = 1000000;
      const call = (operation, argsText) => new Promise((resolve) => {
        const id = nextId++;
        services.settled.connect((callId, envelope) => callId === id && resolve(JSON.parse(envelope)));
        services.call(id, operation, argsText);
      });
      const nested = (levels) => '['.repeat(levels) + ']'.repeat(levels);
      return {
        hugeName: await call('x'.repeat(5 * 1024 * 1024), '{}'),
        unknownName: await call('no_such_operation', '{}'),
        deepArguments: await call('updater_close', '{"rid":' + nested(4000) + '}'),
        largeArguments: await call('http_fetch', '{"url":"' + 'x'.repeat(9000) + '"}'),
      };
    })()`);
    expect(answers.hugeName).toEqual({ ok: false, error: '操作名过长' });
    expect(answers.unknownName).toEqual({ ok: false, error: '未知操作：no_such_operation' });
    expect(answers.deepArguments).toEqual({ ok: false, error: 'message nested too deeply: more than 64 levels' });
    expect(answers.largeArguments).toEqual({ ok: false, error: '参数过长' });
    expect(app.process.exitCode).toBeNull();
    expect(await app.panel.invoke('desktop_snapshot')).toMatchObject({ ok: true });
  });
});

describe('settings and a hard kill', () => {
  test('a size chosen two seconds before a SIGKILL is the size after the next start', async () => {
    const file = join(app.dataDir, 'pet-settings.json');
    const durableWidth = () => (existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')).settings.width : undefined);
    expect(durableWidth()).not.toBe(480);
    const changedAt = Date.now();
    expect(await app.panel.invoke('pet_command', { command: { type: 'size', width: 480 } })).toMatchObject({ ok: true });
    // The durable copy is awaited rather than timed: how soon it is on the disk is printed as a figure (well
    // under the user's two seconds on a quiet machine); the kill comes two seconds after the change or once it is.
    const ms = await waitFor(async () => (durableWidth() === 480 ? Date.now() - changedAt : undefined), 'the durable copy', 60_000);
    console.log(`size change to the host's durable copy: ${ms} ms`);
    await sleep(Math.max(0, 2000 - (Date.now() - changedAt))); // the user's two seconds
    const application = applicationProcess(app);
    app.process.kill('SIGKILL');
    await new Promise((resolve) => (app.process.exitCode !== null || app.process.signalCode !== null ? resolve(null) : app.process.once('exit', resolve)));
    // The application (the holder of the data folder's lock) dies with its supervisor, but the next start
    // leaves quietly, as a second start does, while it is still listed, even as a zombie: orphaned by the killed
    // supervisor, it stays listed until the system collects it, which takes seconds on a busy machine.
    await waitFor(async () => (application === undefined || !existsSync(`/proc/${application}`) ? true : undefined), 'the killed application gone', 60_000);

    app = await launchMossle(desktop, { dataDir: app.dataDir });
    probe = new PetProbe(desktop, app);
    await probe.shown();
    expect((await probe.window()).width).toBe(480);
    expect(await app.pet.evaluate(`JSON.parse(localStorage.getItem('pet-settings-v1')).width`)).toBe(480);
  });
});

describe('a start with "always on top" off', () => {
  test('the pet window stays out of the task list and lets clicks through around the character', async () => {
    expect(await app.panel.invoke('pet_command', { command: { type: 'topmost', enabled: false } })).toMatchObject({ ok: true });
    const file = join(app.dataDir, 'pet-settings.json');
    await waitFor(async () => (existsSync(file) && JSON.parse(readFileSync(file, 'utf8')).settings.topmost === false ? true : undefined), 'saved');
    // Standing still at a saved place (its own walks put off), so the next start brings it back over the xterm.
    await standingPlaceSaved();
    const place = await probe.window();
    app.panel.invoke('quit').catch(() => undefined);
    await new Promise((resolve) => (app.process.exitCode !== null ? resolve(null) : app.process.once('exit', resolve)));

    // An application window where the pet will stand, opened before the pet's own window exists.
    const below = await openXterm('under-a-plain-pet', place.x - 20, place.y + 20, 70, 22);
    const holder = await openXterm('holding-the-focus', 20, 20, 30, 5);
    app = await launchMossle(desktop, { dataDir: app.dataDir });
    probe = new PetProbe(desktop, app);
    await probe.shown();
    await probe.settled();
    const hex = `0x${app.petWindow.toString(16)}`;
    expect(await x11().property('root', '_NET_CLIENT_LIST')).not.toContain(hex);
    expect(await x11().property(app.petWindow, '_NET_WM_STATE')).toContain('_NET_WM_STATE_SKIP_TASKBAR');
    expect(await x11().isAbove(app.petWindow, below.id)).toBe(true);

    await app.pet.evaluate(`(window.__presses = 0, window.addEventListener('pointerdown', () => window.__presses++, true), true)`);
    await focusElsewhere(holder);
    const empty = await probe.emptyPoint();
    const frame = await below.frame();
    expect(empty.x >= frame.x && empty.x < frame.x + frame.width && empty.y >= frame.y && empty.y < frame.y + frame.height, `${JSON.stringify(empty)} over the xterm at ${JSON.stringify(frame)}`).toBe(true);
    const body = await probe.characterPoint();
    await probe.pointAt(body);
    await x11().click(body.x, body.y);
    await waitFor(async () => ((await app.pet.evaluate<number>('window.__presses')) === 1 ? true : undefined), 'the click on the character reached the page');
    await probe.pointAt(empty);
    await x11().click(empty.x, empty.y);
    await waitFor(async () => ((await x11().activeWindow()) === below.id ? true : undefined), 'the click beside the character reached the xterm');
    expect(await app.pet.evaluate('window.__presses')).toBe(1);
    // An ordinary window: the xterm clicked comes over it.
    await waitFor(async () => ((await x11().isAbove(below.id, app.petWindow)) ? true : undefined), 'the clicked xterm over the pet');
    below.close();
    holder.close();
  });
});

describe('a crash of the application process', () => {
  test('after a fault signal the supervisor starts the pet again and says so', async () => {
    const crashed = applicationProcess(app)!;
    expect(crashed).toBeGreaterThan(0);
    process.kill(crashed, 'SIGSEGV');
    await waitFor(async () => (app.output().includes('Mossle crashed (SIGSEGV); starting it again in 1 s') ? true : undefined), 'the line');
    await waitFor(async () => {
      const started = applicationProcess(app);
      return started && started !== crashed ? started : undefined;
    }, 'the application started again');
    await app.reconnect();
    await probe.shown();
    expect(app.process.exitCode).toBeNull();
    expect(await app.panel.invoke('desktop_snapshot')).toMatchObject({ ok: true });

    // Another start beside the restarted pet (a user's second start, or an update's restart that finds the
    // pet already back) leaves quietly: still one application under the supervisor.
    const second = spawnSync(BINARY, [], {
      env: { ...process.env, DISPLAY: desktop.display, MOSSLE_DATA_DIR: app.dataDir },
      encoding: 'utf8',
      timeout: 60_000,
    });
    expect(second.status, second.stderr).toBe(0);
    const running = descendants(app.process.pid!).filter((pid) => parentOf(pid) === app.process.pid);
    expect(running).toEqual([applicationProcess(app)]);
    expect(await app.panel.invoke('desktop_snapshot')).toMatchObject({ ok: true });
  });

  test('an application stopped as a whole for longer than the main thread\'s limit lives on when continued', async () => {
    const stopped = applicationProcess(app)!;
    const lines = rendererLines().length;
    process.kill(stopped, 'SIGSTOP');
    await waitFor(async () => (processState(stopped) === 'T' ? true : undefined), 'the application stopped');
    // The length of the stop is what is tested (beyond the main thread's 45 s limit); the process runs nothing meanwhile.
    await sleep(50_000);
    const sleepsBefore = threadSleeps(stopped, 'mossle-watchdog')!;
    expect(sleepsBefore).toBeGreaterThan(0);
    // The main thread stays held a little beyond the continue, so the watchdog's first look surely comes before
    // the main thread's first beat (otherwise which runs first is up to the scheduler).
    const mainThread = await freezeThread(stopped);
    try {
      process.kill(stopped, 'SIGCONT');
      // The watchdog goes back to sleep after each look: two looks after the continue, the first of them the
      // one that saw the whole process stopped.
      await waitFor(async () => {
        const sleeps = threadSleeps(stopped, 'mossle-watchdog');
        return sleeps === undefined || sleeps >= sleepsBefore + 2 ? true : undefined; // undefined: the application ended
      }, 'two looks of the watchdog', 60_000);
    } finally {
      mainThread.release();
    }
    expect(applicationProcess(app)).toBe(stopped);
    await waitFor(async () => ((await app.panel.invoke('desktop_snapshot')).ok ? true : undefined), 'the host answering again', 60_000);
    expect(app.output()).not.toMatch(/the main thread has not run|has not called the host/);
    expect(rendererLines().length).toBe(lines);
  }, 300_000);

  test('a main thread stuck for good ends the application, and the supervisor starts the pet again', async () => {
    const stuck = applicationProcess(app)!;
    // Only the main thread stops (as in a deadlock in the GL driver): the process and its other threads live on.
    const mainThread = await freezeThread(stuck);
    try {
      await waitFor(
        async () => (/Mossle: the main thread has not run for \d+ s; ending the application/.test(app.output()) ? true : undefined),
        'the watchdog ending the application',
        120_000,
      );
      const line = await waitFor(async () => /Mossle crashed \(SIGABRT\); starting it again in [\d.]+ s; crash report: (.*)$/m.exec(app.output()) ?? undefined, 'the restart line');
      // The report says where the main thread was stuck, as far as it can be read (here the freezer holds it).
      const report = readFileSync(line[1], 'utf8');
      expect(report).toMatch(/\nthread that took the signal: \d+ "mossle-watchdog"\n/);
      expect(report).toMatch(new RegExp(`\nthread ${stuck} "mossle"\n`));
      await waitFor(async () => {
        const started = applicationProcess(app);
        return started && started !== stuck ? started : undefined;
      }, 'the application started again');
    } finally {
      mainThread.release();
    }
    await app.reconnect();
    await probe.shown();
    expect(app.process.exitCode).toBeNull();
    expect(await app.panel.invoke('desktop_snapshot')).toMatchObject({ ok: true });
  }, 300_000);
});
