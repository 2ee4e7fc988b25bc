/**
 * The host on a real X desktop: commands move, size, raise and show the pet window; the window list and
 * the work area come from the window manager; the panel opens at the cursor; click-through lets clicks
 * reach the window below exactly where the mask is empty.
 */
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, type Dirent } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { browserTarget, PageSession } from './support/cdp';
import { BINARY, launchMossle, silencePetPage, type MossleApp } from './support/mossleApp';
import { descendants } from './support/processes';
import { openTrayMenu } from './support/trayMenu';
import { PANEL_HEIGHT, SCREEN, startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { sleep, waitFor, type Xterm } from './support/x11';

let desktop: VirtualDesktop;
let app: MossleApp;
const xterms: Xterm[] = [];

beforeAll(async () => {
  desktop = await startVirtualDesktop();
  app = await launchMossle(desktop);
  await silencePetPage(app);
  await recordInPage(app.pet, ['panel-open', 'pet-command', 'pet-status']);
  await recordInPage(app.panel, ['panel-page', 'pet-status', 'pet-command']);
});

afterAll(async () => {
  for (const x of xterms) x.close();
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

const x11 = () => desktop.x11;
const ok = async (command: string, args: Record<string, unknown> = {}) => {
  const answer = await app.panel.invoke(command, args);
  expect(answer, `${command} ${JSON.stringify(args)}`).toMatchObject({ ok: true });
  return answer.value;
};

/**
 * Moves the mouse and takes snapshots until one sees the cursor there: the click-through decision for that
 * position has then been applied to the window.
 */
async function pointAt(x: number, y: number): Promise<void> {
  await x11().mouseMove(x, y);
  await waitFor(async () => {
    const snapshot = await ok('desktop_snapshot');
    return snapshot.x === x && snapshot.y === y ? true : undefined;
  }, `cursor at ${x},${y}`);
}

/** A bitmap of 280 bytes with the given cells set, as mask text. */
function maskBits(cells: [number, number][]): string {
  const bytes = new Uint8Array(280);
  for (const [column, row] of cells) bytes[5 * row + (column >> 3)] |= 1 << (column & 7);
  return Buffer.from(bytes).toString('base64');
}

/** Records DOM pointer presses and host events in a page. */
async function recordInPage(page: MossleApp['pet'], events: string[]): Promise<void> {
  await page.evaluate(`(() => {
    window.__record = { presses: 0, events: [] };
    window.addEventListener('pointerdown', () => window.__record.presses++, true);
    for (const name of ${JSON.stringify(events)}) window.mossleHost.listen(name, (p) => window.__record.events.push([name, p]));
    return true;
  })()`);
}
const record = (page: MossleApp['pet']) => page.evaluate<{ presses: number; events: [string, unknown][] }>('window.__record');

describe('pet window commands', () => {
  test('place, resize, show and stack the pet window', async () => {
    await ok('place_pet', { x: 100.5, y: 200.4 });
    await ok('resize_pet', { width: 480 });
    await ok('show_pet');
    const info = await waitFor(async () => {
      const i = await x11().windowInfo(app.petWindow);
      return i.x === 101 && i.y === 200 && i.width === 480 && i.mapState === 'IsViewable' ? i : undefined;
    }, 'pet window at (101, 200) 480 wide and visible');
    expect(info.height).toBe(587); // 480 x 440 / 360 = 586.67
    const snapshot = await ok('desktop_snapshot');
    expect(snapshot).toMatchObject({ windowX: 101, windowY: 200, width: 480, height: 587, scale: 1, displayId: 0 });

    // No window manager manages the pet window: no frame, no task list entry, no focus.
    expect(await x11().overrideRedirect(app.petWindow)).toBe(true);
    const states = (await x11().property(app.petWindow, '_NET_WM_STATE')) ?? '';
    expect(states).toContain('_NET_WM_STATE_SKIP_TASKBAR');
    expect(states).toContain('_NET_WM_STATE_SKIP_PAGER');
    expect(await x11().property('root', '_NET_CLIENT_LIST')).not.toContain(`0x${app.petWindow.toString(16)}`);

    // Always on top: above an application window opened or raised later, below the panel strip.
    const tint2 = (await x11().exec('xdotool', ['search', '--class', 'tint2'])).trim().split('\n').map(Number);
    const strip = (await Promise.all(tint2.map(async (id) => ((await x11().windowInfo(id)).height === PANEL_HEIGHT ? id : 0)))).find(Boolean)!;
    const xterm = await x11().openXterm('stacked-under-the-pet', 150, 250, 70, 20);
    xterms.push(xterm);
    const petAbove = (other: number, what: string) =>
      waitFor(async () => ((await x11().isAbove(app.petWindow, other)) ? true : undefined), what);
    await petAbove(xterm.id, 'pet above the new xterm');
    expect(await x11().isAbove(strip, app.petWindow)).toBe(true);
    await ok('set_topmost', { enabled: false });
    await x11().raise(xterm.id);
    await waitFor(async () => ((await x11().isAbove(xterm.id, app.petWindow)) ? true : undefined), 'xterm raised over the pet');
    await ok('desktop_snapshot');
    expect(await x11().isAbove(xterm.id, app.petWindow)).toBe(true);
    await ok('set_topmost', { enabled: true });
    await petAbove(xterm.id, 'pet on top again');
    await x11().raise(xterm.id);
    await petAbove(xterm.id, 'pet back over the raised xterm');
    expect(await x11().isAbove(strip, app.petWindow)).toBe(true);
    // A full-screen window is never covered; once it is a plain window again, the pet goes back over it.
    const fullScreen = (on: boolean) => x11().exec('wmctrl', ['-i', '-r', `0x${xterm.id.toString(16)}`, '-b', `${on ? 'add' : 'remove'},fullscreen`]);
    await fullScreen(true);
    await waitFor(async () => ((await x11().windowInfo(xterm.id)).width === SCREEN.width ? true : undefined), 'xterm full screen');
    await waitFor(async () => ((await x11().isAbove(xterm.id, app.petWindow)) ? true : undefined), 'full-screen xterm over the pet');
    await ok('desktop_snapshot');
    expect(await x11().isAbove(xterm.id, app.petWindow)).toBe(true);
    await fullScreen(false);
    await petAbove(xterm.id, 'pet over the xterm once it leaves full screen');
    xterm.close();
    // The pet shown where it was: the page may still be answering the end of full screen.
    await waitFor(async () => {
      const info = await x11().windowInfo(app.petWindow);
      return info.mapState === 'IsViewable' && info.x === 101 && info.y === 200 ? true : undefined;
    }, 'the pet shown at 101,200 after the xterm closed');
  });

  test('the snapshot reports the geometry the X server has, also after a place beyond its range', async () => {
    await ok('place_pet', { x: 2147483647, y: 300 });
    const snapshot = await ok('desktop_snapshot');
    const info = await x11().windowInfo(app.petWindow);
    expect([snapshot.windowX, snapshot.windowY, snapshot.width, snapshot.height]).toEqual([info.x, info.y, info.width, info.height]);
    // As far as X11 positions go, instead of wrapping around onto the screen.
    expect(snapshot.windowX).toBe(32767);
    await ok('place_pet', { x: 101, y: 200 });
    expect(await ok('desktop_snapshot')).toMatchObject({ windowX: 101, windowY: 200 });
  });

  test('a flood of moves and resizes costs about one of each: the host answers a snapshot meanwhile, with the last of them', async () => {
    const before = await ok('desktop_snapshot');
    const flood = await app.panel.evaluate<{ snapshot: { ok: boolean; value: Record<string, number> }; answeredMs: number; failed: number }>(`(async () => {
      const host = await window.mossleHost.object;
      const invoke = (name, args) => new Promise((resolve) => host.invoke(name, JSON.stringify(args), (text) => resolve(JSON.parse(text))));
      const sent = [];
      const startedAt = performance.now();
      for (let i = 0; i < 10000; i++) {
        sent.push(invoke('resize_pet', { width: i % 2 ? 480 : 320 }));
        sent.push(invoke('place_pet', { x: 100 + (i % 50), y: 200 }));
      }
      const snapshot = await invoke('desktop_snapshot', {});
      const answeredMs = performance.now() - startedAt;
      const failed = (await Promise.all(sent)).filter((answer) => !answer.ok).length;
      return { snapshot, answeredMs, failed };
    })()`);
    console.log(`10,000 resizes and 10,000 moves, then a snapshot: answered after ${Math.round(flood.answeredMs)} ms`);
    expect(flood.failed).toBe(0);
    expect(flood.snapshot.value).toMatchObject({ windowX: 149, windowY: 200, width: 480, height: 587 });
    expect(await x11().windowInfo(app.petWindow)).toMatchObject({ x: 149, y: 200, width: 480, height: 587 });
    // Each change carried out one by one took about 10 ms here (minutes for the flood); a generous bound.
    expect(flood.answeredMs).toBeLessThan(30_000);
    await ok('resize_pet', { width: before.width });
    await ok('place_pet', { x: before.windowX, y: before.windowY });
    expect(await ok('desktop_snapshot')).toMatchObject({ windowX: before.windowX, windowY: before.windowY, width: before.width });
  });

  test('the error texts of bad input, with the window left where it was', async () => {
    const cases: [string, Record<string, unknown>, string | RegExp][] = [
      ['place_pet', { x: 'left', y: 3 }, /^invalid args `x`/],
      ['place_pet', { y: 3 }, /^invalid args `x`/],
      ['resize_pet', { width: 321 }, '尺寸无效'],
      ['set_projection', { p: { columns: 40, rows: 55, bits: '' } }, '投影尺寸无效'],
      ['set_projection', { p: { columns: 40, rows: 56, bits: Buffer.alloc(279).toString('base64') } }, '投影数据无效'],
      ['show_panel', { page: 'settings' }, '页面无效'],
      ['no_such_command', {}, /not found/],
    ];
    for (const [command, args, error] of cases) {
      const answer = await app.panel.invoke(command, args);
      expect(answer.ok, command).toBe(false);
      if (typeof error === 'string') expect(answer.error).toBe(error);
      else expect(answer.error).toMatch(error);
    }
    expect(await x11().windowInfo(app.petWindow)).toMatchObject({ x: 101, y: 200, width: 480 });
  });

  test('random arguments for every command never crash the host', async () => {
    const result = await app.panel.evaluate<{ failures: number; calls: number }>(`(async () => {
      const commands = ['desktop_snapshot','window_surfaces','place_pet','resize_pet','show_pet','set_topmost',
        'set_dragging','set_projection','panel_page','pet_command','nope'];
      const values = [null, true, 0, -1, 1.5, 1e308, -1e308, 320, '', 'menu', 'x'.repeat(5000), [], [40, 56, 'AA=='],
        {columns: 40, rows: 56, bits: 'A'.repeat(376)}, {type: 'size'}, {nested: {deep: [1, 2, {a: 'b'}]}}];
      const names = ['x', 'y', 'width', 'enabled', 'active', 'p', 'page', 'command'];
      let seed = 12345;
      const random = (n) => { seed = (seed * 1103515245 + 12345) % 2147483648; return seed % n; };
      let failures = 0, calls = 0;
      for (let i = 0; i < 600; i++) {
        const args = {};
        for (const name of names) if (random(3) === 0) args[name] = values[random(values.length)];
        const command = commands[random(commands.length)];
        if (command === 'place_pet' || command === 'resize_pet') continue; // would move the window on purpose
        calls++;
        try { await window.mossleHost.invoke(command, args); } catch (e) {
          if (typeof e.message !== 'string' || !e.message) throw new Error('error without text');
          failures++;
        }
      }
      return { failures, calls };
    })()`);
    expect(result.calls).toBeGreaterThan(300);
    expect(result.failures).toBeGreaterThan(0);
    expect(app.process.exitCode).toBeNull();
    await ok('set_dragging', { active: false });
    expect(await x11().windowInfo(app.petWindow)).toMatchObject({ x: 101, y: 200, width: 480, mapState: 'IsViewable' });
  });
});

describe('desktop snapshot and window surfaces', () => {
  test('the tint2 strip makes the work area smaller', async () => {
    const snapshot = await ok('desktop_snapshot');
    expect(snapshot.displays).toEqual([
      {
        id: 0,
        bounds: { x: 0, y: 0, width: SCREEN.width, height: SCREEN.height },
        workArea: { x: 0, y: 0, width: SCREEN.width, height: SCREEN.height - PANEL_HEIGHT },
        scale: 1,
      },
    ]);
  });

  test('the cursor and the left button come from the X server', async () => {
    await x11().mouseMove(1200, 20);
    await x11().mouseDown();
    const down = await ok('desktop_snapshot');
    await x11().mouseUp();
    const up = await ok('desktop_snapshot');
    expect(down).toMatchObject({ x: 1200, y: 20, left: true });
    expect(up).toMatchObject({ left: false });
  });

  test('an xterm appears with its framed rectangle, follows a move and leaves when closed', async () => {
    const xterm = await x11().openXterm('surface-one', 600, 150);
    xterms.push(xterm);
    const surfaceOf = async () => {
      const list = (await ok('window_surfaces')) as { id: string; x: number; y: number; width: number; height: number }[];
      return list.find((s) => s.id === `x11-${xterm.id}`);
    };
    const frame = await xterm.frame();
    expect(await waitFor(surfaceOf, 'xterm in window_surfaces')).toEqual({ id: `x11-${xterm.id}`, ...frame });

    await xterm.moveTo(650, 300);
    const moved = await waitFor(async () => {
      const s = await surfaceOf();
      return s && s.x === 650 && s.y === 300 ? s : undefined;
    }, 'moved xterm');
    expect(moved).toMatchObject({ width: frame.width, height: frame.height });

    const own = (await ok('window_surfaces')) as { id: string }[];
    expect(own.some((s) => s.id === `x11-${app.petWindow}` || s.id === `x11-${app.panelWindow}`)).toBe(false);

    xterm.close();
    await waitFor(async () => ((await surfaceOf()) ? undefined : true), 'closed xterm gone');
  });
});

describe('menu panel', () => {
  test('show_panel opens at the cursor inside the work area, tells both pages, and hides again', async () => {
    await x11().mouseMove(300, 120);
    await ok('show_panel', { page: 'menu' });
    const atCursor = await waitFor(async () => {
      const i = await x11().windowInfo(app.panelWindow);
      return i.mapState === 'IsViewable' && i.x === 300 && i.y === 120 ? i : undefined;
    }, 'panel at the cursor');
    expect(atCursor).toMatchObject({ width: 380, height: 300 });

    await x11().mouseMove(1270, 790);
    await ok('show_panel', { page: 'updates' });
    await waitFor(async () => {
      const i = await x11().windowInfo(app.panelWindow);
      return i.x === SCREEN.width - 360 && i.y === SCREEN.height - PANEL_HEIGHT - 390 && i.height === 390 ? i : undefined;
    }, 'panel kept inside the work area');
    expect(await ok('panel_page')).toBe('updates');
    expect(await app.panel.evaluate('document.body.className')).toBe('update-page');

    await ok('hide_panel');
    await waitFor(async () => ((await x11().windowInfo(app.panelWindow)).mapState !== 'IsViewable' ? true : undefined), 'hidden');
    await ok('hide_panel');
    const opened = async () => (await record(app.pet)).events.filter(([name]) => name === 'panel-open').map(([, p]) => p);
    await waitFor(async () => ((await opened()).length >= 4 ? true : undefined), 'four panel-open events');
    expect(await opened()).toEqual([true, true, false, false]);
    const panel = await record(app.panel);
    expect(panel.events.filter(([name]) => name === 'panel-page').map(([, p]) => p)).toEqual(['menu', 'updates']);
  });

  test('a close request from the window manager only hides the panel', async () => {
    await ok('show_panel', { page: 'menu' });
    await waitFor(async () => ((await x11().windowInfo(app.panelWindow)).mapState === 'IsViewable' ? true : undefined), 'shown');
    await x11().requestClose(app.panelWindow);
    await waitFor(async () => ((await x11().windowInfo(app.panelWindow)).mapState !== 'IsViewable' ? true : undefined), 'hidden');
    await waitFor(async () => {
      const events = (await record(app.pet)).events.filter(([name]) => name === 'panel-open');
      return events.at(-1)?.[1] === false && events.length === 6 ? true : undefined;
    }, 'panel-open false after the close request');
    expect((await x11().findWindows('Mossle · 菜单')).length).toBe(1);
  });

  test('messages between the pages reach only the named window, untouched', async () => {
    for (const page of [app.pet, app.panel]) await page.evaluate('window.__record.events.length = 0');
    const command = { type: 'no-such-type', z: 1, a: [1, { b: null }] };
    await ok('pet_command', { command });
    await app.pet.evaluate(`window.mossleHost.emitTo('panel', 'pet-status', { version: '0.1.1', width: 320 })`);
    await waitFor(async () => ((await record(app.pet)).events.some(([n]) => n === 'pet-command') ? true : undefined), 'the pet command delivered');
    await waitFor(async () => ((await record(app.panel)).events.some(([n]) => n === 'pet-status') ? true : undefined), 'the status delivered');
    const pet = await record(app.pet);
    const panel = await record(app.panel);
    expect(pet.events.filter(([n]) => n === 'pet-command')).toEqual([['pet-command', command]]);
    expect(JSON.stringify(pet.events.find(([n]) => n === 'pet-command')![1])).toBe(JSON.stringify(command));
    expect(panel.events.filter(([n]) => n === 'pet-command')).toEqual([]);
    expect(panel.events.filter(([n]) => n === 'pet-status')).toEqual([['pet-status', { version: '0.1.1', width: 320 }]]);
    expect(pet.events.filter(([n]) => n === 'pet-status')).toEqual([]);
  });
});

describe('click-through', () => {
  test('a click over a transparent cell reaches the xterm below, a click over a set cell reaches the page', async () => {
    await ok('resize_pet', { width: 320 });
    await ok('place_pet', { x: 200, y: 200 });
    await ok('show_pet');
    const xterm = await x11().openXterm('below-the-pet', 150, 250, 70, 20);
    xterms.push(xterm);
    await waitFor(async () => {
      const i = await x11().windowInfo(app.petWindow);
      return i.x === 200 && i.y === 200 && i.width === 320 ? true : undefined;
    }, 'pet placed over the xterm');
    const pet = await x11().windowInfo(app.petWindow);
    // Only the cell (20, 28) is the character: 8 x 7 pixels of the 320 x 391 window.
    await ok('set_projection', { p: { columns: 40, rows: 56, bits: maskBits([[20, 28]]) } });
    const cellCentre = (column: number, row: number) => [
      Math.floor(pet.x + ((column + 0.5) * pet.width) / 40),
      Math.floor(pet.y + ((row + 0.5) * pet.height) / 56),
    ];
    const pressesBefore = (await record(app.pet)).presses;

    // Give the focus to something else first, so the xterm's activation proves it got the click.
    const holder = await x11().openXterm('focus-holder', 900, 20, 30, 5);
    xterms.push(holder);
    await waitFor(async () => ((await x11().activeWindow()) === holder.id ? true : undefined), 'focus elsewhere');
    // The decision is taken by the snapshot; the X server then routes the pointer by the input region the host
    // set, a moment later on a loaded machine.
    const pointAtRouted = async (x: number, y: number, toPet: boolean) => {
      await pointAt(x, y);
      await waitFor(async () => ((await x11().pointerOver(app.petWindow)) === toPet ? true : undefined), `the pointer at ${x},${y} ${toPet ? 'taken by' : 'passing'} the pet window`);
    };
    const [tx, ty] = cellCentre(5, 20);
    await pointAtRouted(tx, ty, false);
    await x11().click(tx, ty);
    await waitFor(async () => ((await x11().activeWindow()) === xterm.id ? true : undefined), 'xterm focused by the click');
    expect((await record(app.pet)).presses).toBe(pressesBefore);

    const [cx, cy] = cellCentre(20, 28);
    await pointAtRouted(cx, cy, true);
    await x11().click(cx, cy);
    await waitFor(async () => ((await record(app.pet)).presses === pressesBefore + 1 ? true : undefined), 'page got the press');

    // While a drag is active the whole window keeps the mouse.
    await ok('set_dragging', { active: true });
    await pointAtRouted(tx, ty, true);
    await x11().click(tx, ty);
    await waitFor(async () => ((await record(app.pet)).presses === pressesBefore + 2 ? true : undefined), 'drag keeps the mouse');
    await ok('set_dragging', { active: false });
    await pointAtRouted(tx, ty, false);
    await x11().click(tx, ty);
    await sleep(300);
    expect((await record(app.pet)).presses).toBe(pressesBefore + 2);
    await x11().screenshot('/tmp/mossle-host-click-through.png');
  });
});

describe('web engine', () => {
  test('a hidden window keeps its timers at full rate, and WebGL renders without a GPU', async () => {
    const timers = await app.panel.evaluate<{ ticks: number; hidden: boolean }>(`new Promise((resolve) => {
      let ticks = 0;
      const start = performance.now();
      const tick = () => (++ticks, performance.now() - start < 1000 ? setTimeout(tick, 16) : resolve({ ticks, hidden: document.hidden }));
      tick();
    })`);
    expect(timers.hidden).toBe(true);
    // A throttled page would get about one per second; a loaded machine still runs far more than ten.
    expect(timers.ticks).toBeGreaterThan(10);
    const webgl = await app.panel.evaluate<boolean>(`!!document.createElement('canvas').getContext('webgl2')`);
    expect(webgl).toBe(true);
  });

  test("on Mesa's software GL the engine composites its frames in software, its GPU thread left to WebGL", async () => {
    // Qt's compositing on the main thread and the engine's GPU thread drawing at once on llvmpipe brought the
    // application down now and then; the engine's switch is what keeps the main thread off GL.
    const browser = await PageSession.open(await browserTarget(app.port));
    try {
      const { gpu } = await browser.send<{ gpu: { auxAttributes: { glRenderer?: string }; featureStatus: Record<string, string> } }>(
        'SystemInfo.getInfo',
      );
      expect(gpu.auxAttributes.glRenderer, 'the virtual desktop has no GPU').toMatch(/llvmpipe|softpipe/i);
      expect(gpu.featureStatus).toMatchObject({ gpu_compositing: 'disabled_software' });
      expect(gpu.featureStatus.webgl2).toMatch(/^enabled/);
    } finally {
      browser.close();
    }
  });
});

describe('tray icon', () => {
  test('a left click opens the menu; "检查更新" opens the update page at the cursor', async () => {
    await openTrayMenu(x11());
    await x11().screenshot('/tmp/mossle-tray-menu.png');
    await x11().key('Down', 'Down', 'Return');
    const panel = await waitFor(async () => {
      const i = await x11().windowInfo(app.panelWindow);
      return i.mapState === 'IsViewable' ? i : undefined;
    }, 'panel shown from the tray');
    // The cursor is on the tray at the bottom right: the panel stays inside the work area.
    expect(panel).toMatchObject({ width: 360, height: 390, x: SCREEN.width - 360, y: SCREEN.height - PANEL_HEIGHT - 390 });
    expect(await ok('panel_page')).toBe('updates');
    await ok('hide_panel');
  });
});

describe('process', () => {
  test('a second start with the same data directory exits quietly', async () => {
    const second = spawnSync(BINARY, [], {
      env: { ...process.env, DISPLAY: desktop.display, MOSSLE_DATA_DIR: app.dataDir, XDG_RUNTIME_DIR: app.dataDir },
      timeout: 30_000,
      encoding: 'utf8',
    });
    expect(second.status).toBe(0);
    expect(second.stderr).not.toContain('启动Mossle失败');
    expect(app.process.exitCode).toBeNull();
  });

  test('without a display it says so and fails', () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const result = spawnSync(BINARY, [], { env, timeout: 30_000, encoding: 'utf8' });
    expect(result.status).not.toBe(0);
    expect(result.stderr).toMatch(/^启动Mossle失败: no X11 display/);
  });

  test('with MOSSLE_DATA_DIR set, nothing of its own is written outside the data directory', async () => {
    const home = mkdtempSync(join(tmpdir(), 'mossle-home-'));
    const other = await launchMossle(desktop, {
      env: { HOME: home, XDG_DATA_HOME: undefined, XDG_CACHE_HOME: undefined, XDG_CONFIG_HOME: undefined },
    });
    try {
      await waitFor(async () => ((await x11().windowInfo(other.petWindow)).mapState === 'IsViewable' ? true : undefined), 'its pet shown', 60_000);
      expect(await other.panel.invoke('show_panel', { page: 'menu' })).toMatchObject({ ok: true });
      await waitFor(async () => ((await x11().windowInfo(other.panelWindow)).mapState === 'IsViewable' ? true : undefined), 'its panel shown');
    } finally {
      expect(await other.stop({ removeData: true })).toBe(0);
    }
    // The system GL driver's own shader cache is not ours.
    const written = (readdirSync(home, { recursive: true, withFileTypes: true }) as Dirent[])
      .filter((entry) => entry.isFile())
      .map((entry) => join(entry.parentPath, entry.name))
      .filter((path) => !path.includes('/.cache/mesa_shader_cache'));
    expect(written).toEqual([]);
    rmSync(home, { recursive: true, force: true });
  });

  test('without a session bus or a runtime folder, nothing of its own outlives it or is written outside the data directory', async () => {
    const home = mkdtempSync(join(tmpdir(), 'mossle-home-'));
    const temporary = mkdtempSync(join(tmpdir(), 'mossle-tmp-'));
    const other = await launchMossle(desktop, {
      env: {
        HOME: home,
        TMPDIR: temporary,
        XDG_RUNTIME_DIR: undefined,
        DBUS_SESSION_BUS_ADDRESS: undefined,
        XDG_DATA_HOME: undefined,
        XDG_CACHE_HOME: undefined,
        XDG_CONFIG_HOME: undefined,
      },
    });
    const dataDir = other.dataDir;
    try {
      await waitFor(async () => ((await x11().windowInfo(other.petWindow)).mapState === 'IsViewable' ? true : undefined), 'its pet shown', 60_000);
      expect(await other.panel.invoke('show_panel', { page: 'menu' })).toMatchObject({ ok: true });
      await waitFor(async () => ((await x11().windowInfo(other.panelWindow)).mapState === 'IsViewable' ? true : undefined), 'its panel shown');
    } finally {
      expect(await other.stop()).toBe(0);
    }
    // Whatever a pet started (a session bus daemon started for it, say) carries its data folder in its environment;
    // a bus started for the pet still running would serve this one too. Only that pet's own processes may be left.
    const running = new Set([app.process.pid!, ...descendants(app.process.pid!)]);
    const startedForIt = () =>
      readdirSync('/proc')
        .filter((entry) => /^\d+$/.test(entry) && !running.has(Number(entry)))
        .filter((pid) => {
          try {
            const environment = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
            return [dataDir, app.dataDir].some((folder) => environment.includes(`MOSSLE_DATA_DIR=${folder}`));
          } catch {
            return false;
          }
        })
        .map((pid) => `${pid} ${readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ').trim()}`);
    let left: string[] = [];
    await waitFor(async () => ((left = startedForIt()).length === 0 ? true : undefined), 'everything it started ended').catch((error: Error) => {
      throw new Error(`${error.message}: ${left.join('; ')}`);
    });
    // The system GL driver's own shader cache is not ours.
    const written = [home, temporary].flatMap((folder) =>
      (readdirSync(folder, { recursive: true, withFileTypes: true }) as Dirent[])
        .map((entry) => join(entry.parentPath, entry.name))
        .filter((path) => !path.includes('/.cache/mesa_shader_cache') && !path.endsWith('/.cache')),
    );
    expect(written).toEqual([]);
    for (const folder of [home, temporary, dataDir]) rmSync(folder, { recursive: true, force: true });
  });

  test('quit ends the application with status 0, and web storage survives the restart', async () => {
    await app.panel.evaluate(`localStorage.setItem('restart-check', 'kept'); true`);
    app.panel.invoke('quit').catch(() => undefined);
    const code = await new Promise<number | null>((resolve) => {
      if (app.process.exitCode !== null) resolve(app.process.exitCode);
      app.process.on('exit', (c) => resolve(c));
    });
    expect(code).toBe(0);

    app = await launchMossle(desktop, { dataDir: app.dataDir });
    expect(await app.panel.evaluate(`localStorage.getItem('restart-check')`)).toBe('kept');
  });
});
