/**
 * The menu panel on a real X desktop, used with the mouse and keyboard as a user would: a right click on the
 * pet opens it with the card's corner at the cursor, wherever on the screen; its choices resize the pet,
 * switch gravity, play an action, bring the pet back and quit; it stays off the task list and takes the
 * keyboard focus however often it is opened; clicks pass through the window around the card, and a press
 * elsewhere or Escape closes it whichever window has the focus; a path to a submenu item across other rows
 * reaches that item.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { spawn } from 'node:child_process';

import { BINARY, launchMossle, type MossleApp } from './support/mossleApp';
import { PanelDriver } from './support/panelDriver';
import { PetProbe } from './support/petProbe';
import { PANEL_HEIGHT, SCREEN, startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor, type Xterm } from './support/x11';

const FLOOR = SCREEN.height - PANEL_HEIGHT;
/** Where the screenshots go, to be looked at. */
const SHOTS = process.env.PANEL_SHOTS ?? '/tmp/mossle-panel-shots';

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;
let menu: PanelDriver;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  desktop = await startVirtualDesktop();
  app = await launchMossle(desktop);
  probe = new PetProbe(desktop, app);
  menu = new PanelDriver(desktop, app);
  await probe.shown();
});

afterAll(async () => {
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

const x11 = () => desktop.x11;

/** Opens the menu with a right click on the character, as a user would. */
async function openByRightClick() {
  await probe.settled();
  const body = await probe.characterPoint();
  await probe.pointAt(body);
  await x11().click(body.x, body.y, 3);
  return { body, panel: await menu.shown() };
}

describe('the menu panel', () => {
  test('a right click on the pet opens the menu at the cursor, each submenu opening on hover', async () => {
    const { body, panel } = await openByRightClick();
    await menu.cardCornerAt(body.x, body.y);
    expect(panel.x).toBeGreaterThanOrEqual(0);
    expect(panel.x + panel.width).toBeLessThanOrEqual(SCREEN.width);
    expect(panel.y + panel.height).toBeLessThanOrEqual(FLOOR);
    expect(await menu.evaluate('document.body.className')).toBe('menu-page');
    for (const row of ['follow', 'actions', 'sizes']) {
      await menu.hoverRow(row);
      await menu.submenuScreenshot(row, join(SHOTS, `e2e-submenu-${row}.png`));
    }
    await x11().key('Escape');
    await menu.hidden();
  });

  test('wherever the cursor is, a corner of the card is there and the submenus stay on the screen', async () => {
    const cursors: [string, number, number][] = [
      ['left top', 200, 150],
      ['right edge', SCREEN.width - 10, 150],
      ['bottom right corner', SCREEN.width - 10, FLOOR - 8],
      ['bottom edge', 200, FLOOR - 8],
    ];
    for (const [name, x, y] of cursors) {
      await menu.openAt(x, y);
      const card = await menu.cardCornerAt(x, y);
      await menu.hoverRow('sizes');
      const submenu = (await menu.screenRect('#sizes'))!;
      expect(submenu.left, name).toBeGreaterThanOrEqual(0);
      expect(submenu.right, name).toBeLessThanOrEqual(SCREEN.width);
      expect(submenu.top, name).toBeGreaterThanOrEqual(card.top - 1);
      expect(card.bottom, name).toBeLessThanOrEqual(FLOOR);
      await menu.submenuScreenshot('sizes', join(SHOTS, `e2e-corner-${name.replace(/ /g, '-')}.png`));
      await x11().key('Escape');
      await menu.hidden();
    }
  });

  test('each size resizes the pet window to its height, or the largest that fits the work area, and is marked', async () => {
    // The work area is 770 pixels high: from 4x on (782 high) the window is drawn at 3x, the size chosen marked.
    const sizes: [string, number, number, number][] = [
      ['1x', 160, 160, 196],
      ['2x', 320, 320, 391],
      ['3x', 480, 480, 587],
      ['4x', 640, 480, 587],
      ['5x', 800, 480, 587],
      ['super big cup', 1600, 480, 587],
      ['2x again', 320, 320, 391],
    ];
    for (const [label, width, drawnWidth, height] of sizes) {
      await menu.openAt(200, 150);
      await menu.choose(`[data-width="${width}"]`, 'sizes');
      await menu.hidden();
      const info = await waitFor(async () => {
        const i = await probe.window();
        return i.width === drawnWidth && i.height === height ? i : undefined;
      }, `pet window ${drawnWidth} × ${height} (${label})`);
      expect(info.mapState).toBe('IsViewable');
      await menu.marked(`[data-width="${width}"]`);
      expect(await menu.evaluate('document.querySelectorAll("[data-width].active").length')).toBe(1);
    }
  });

  test('gravity switches off and on again, and the switch shows it', async () => {
    const gravity = () => app.pet.evaluate<boolean>('window.desktopWorld.snapshot().gravityEnabled');
    for (const enabled of [false, true]) {
      await menu.openAt(200, 150);
      expect(await menu.evaluate('document.querySelector("#gravity").getAttribute("aria-pressed")')).toBe(String(!enabled));
      await menu.choose('#gravity');
      await menu.hidden();
      await waitFor(async () => ((await gravity()) === enabled ? true : undefined), `gravity ${enabled ? 'on' : 'off'}`);
      await menu.marked('#gravity', enabled);
      expect(await menu.evaluate('document.querySelector("#gravity").getAttribute("aria-pressed")')).toBe(String(enabled));
    }
  });

  test('an action chosen in the menu plays and is marked while it plays', async () => {
    // Gravity switched on again drops the pet, and its landing would take over from an action chosen meanwhile.
    await probe.settled();
    await menu.openAt(200, 150);
    await menu.choose('[data-action="wave"]', 'actions');
    await menu.hidden();
    await waitFor(async () => ((await probe.scene()).mode === 'wave' ? true : undefined), 'waving').catch(async (error: Error) => {
      const marked = await menu.evaluate('document.querySelector("[data-action].active")?.dataset.action ?? null');
      throw new Error(`${error.message}: scene ${(await probe.scene()).mode}, controller ${(await probe.controller()).mode}, marked ${marked}`);
    });
    await menu.marked('[data-action="wave"]');
    await waitFor(async () => ((await probe.scene()).mode === 'breath' ? true : undefined), 'breathing again', 60_000);
  });

  test('"初始化" brings the pet back to the bottom right corner', async () => {
    // Carried over to the left, as a drag would leave it.
    await app.pet.evaluate(`(() => {
      const world = window.desktopWorld;
      const s = world.snapshot();
      world.beginDrag();
      world.dragTo(60, s.y - 100);
      world.drop();
      return true;
    })()`);
    await waitFor(async () => ((await probe.window()).x < 200 ? true : undefined), 'the pet on the left');
    await probe.settled();
    await menu.openAt(600, 150);
    await menu.choose('#initialize');
    await menu.hidden();
    const width = (await probe.window()).width;
    const back = await waitFor(async () => {
      const state = await probe.controller();
      const info = await probe.window();
      return state.mode === 'idle' && Math.abs(state.feet - FLOOR) < 0.5 && info.x === SCREEN.width - width - 24 ? info : undefined;
    }, 'standing at the bottom right corner');
    expect(back.mapState).toBe('IsViewable');
  });

  test('opened again, it shows nothing lit from the choice made last time', async () => {
    await menu.openAt(400, 150);
    await menu.choose('#gravity');
    await menu.hidden();
    await menu.openAt(500, 200);
    await menu.cardCornerAt(500, 200);
    await menu.hoverRow('follow');
    // The row under the pointer is lit; the row chosen last time is as white as the others.
    await waitFor(async () => ((await menu.itemShade('[data-submenu="follow"] > .menu-trigger')) === '236,236,236' ? true : undefined), '"跟随" lit');
    await waitFor(async () => ((await menu.itemShade('#initialize')) === '255,255,255' ? true : undefined), 'another row white');
    expect(await menu.itemShade('#gravity')).toBe('255,255,255');
    await menu.choose('#gravity'); // gravity on again
    await menu.hidden();
  });

  test('after five openings and closings the panel is still kept off the task list, and takes the focus each time', async () => {
    const states = async () => (await x11().property(app.panelWindow, '_NET_WM_STATE')) ?? '';
    const clients = async () => ((await x11().property('root', '_NET_CLIENT_LIST')) ?? '').split(/[#,]/).map((v) => Number.parseInt(v, 16));
    for (let round = 1; round <= 5; round++) {
      const { panel } = round % 2 ? await openByRightClick() : { panel: await menu.openAt(300 + 20 * round, 200) };
      expect(panel.mapState).toBe('IsViewable');
      // Managed by the window manager, so a task bar sees it, but asked to be left out of task bars and pagers.
      await waitFor(async () => ((await clients()).includes(app.panelWindow) ? true : undefined), `round ${round}: panel managed`);
      const shownStates = await states();
      expect(shownStates, `round ${round}`).toContain('_NET_WM_STATE_SKIP_TASKBAR');
      expect(shownStates, `round ${round}`).toContain('_NET_WM_STATE_SKIP_PAGER');
      // Escape, without a click on the panel first, hides it once it has the focus.
      await waitFor(async () => ((await x11().activeWindow()) === app.panelWindow ? true : undefined), `round ${round}: panel focused`);
      await x11().key('Escape');
      await menu.hidden();
    }
    expect(await x11().activeWindow()).not.toBe(app.petWindow); // the pet never takes the focus
  });

  test('Escape on the update page hides the panel as well', async () => {
    await menu.openAt(300, 200);
    await menu.choose('#check-updates');
    await waitFor(async () => ((await menu.evaluate('document.body.className')) === 'update-page' ? true : undefined), 'update page');
    expect(await app.panel.invoke('panel_page')).toMatchObject({ ok: true, value: 'updates' });
    await waitFor(async () => ((await x11().activeWindow()) === app.panelWindow ? true : undefined), 'panel focused');
    await x11().key('Escape');
    await menu.hidden();
  });

  test('the straight path from "大小" to "1x" crosses "动作" and still reaches "1x"', async () => {
    await menu.openAt(200, 150);
    await menu.hoverRow('sizes');
    const from = await menu.screenPoint('[data-submenu="sizes"] > .menu-trigger');
    const to = await menu.screenPoint('[data-width="160"]');
    const actions = (await menu.screenRect('[data-submenu="actions"]'))!;
    // One xdotool run moves the pointer in small steps, as a hand does, from the right half of "大小" to "1x".
    const steps = 16;
    const path: string[] = [];
    let crossesActions = false;
    for (let i = 0; i <= steps; i++) {
      const x = Math.round(from.x + 30 + ((to.x - from.x - 30) * i) / steps);
      const y = Math.round(from.y + ((to.y - from.y) * i) / steps);
      crossesActions ||= x < actions.right && y >= actions.top && y < actions.bottom;
      path.push('mousemove', String(x), String(y), 'sleep', '0.02');
    }
    expect(crossesActions).toBe(true);
    await x11().exec('xdotool', path);
    await x11().exec('xdotool', ['click', '1']);
    await menu.hidden();
    await waitFor(async () => ((await probe.window()).width === 160 ? true : undefined), 'the pet at 1x');
    await menu.marked('[data-width="160"]');
    // Back to the size the other tests expect.
    await menu.openAt(200, 150);
    await menu.choose('[data-width="320"]', 'sizes');
    await waitFor(async () => ((await probe.window()).width === 320 ? true : undefined), 'the pet at 2x');
  });

  describe('closing as menus close', () => {
    let xterm: Xterm;
    beforeAll(async () => {
      xterm = await x11().openXterm('under the menu', 100, 100, 80, 24);
    });
    afterAll(() => xterm?.close());

    test('a click on the transparent part of the open panel reaches the window under it, and closes the menu', async () => {
      await menu.openAt(150, 150);
      await menu.cardCornerAt(150, 150);
      const panel = await menu.info();
      // Inside the panel window, right of the card and below where a submenu opens, over the xterm.
      const point = { x: panel.x + panel.width - 40, y: panel.y + panel.height - 40 };
      const frame = await xterm.frame();
      expect(point.x < frame.x + frame.width && point.y < frame.y + frame.height).toBe(true);
      await menu.passesThrough(point.x, point.y);
      expect(await x11().pointerOver(xterm.id)).toBe(true);
      await x11().click(point.x, point.y);
      await menu.hidden();
      await waitFor(async () => ((await x11().activeWindow()) === xterm.id ? true : undefined), 'the xterm clicked and active');
    });

    test('a press on the desktop, on another window or on the pet closes it', async () => {
      const targets: [string, () => Promise<{ x: number; y: number }>, number][] = [
        ['the desktop', async () => ({ x: 900, y: 60 }), 1],
        ['the desktop, right button', async () => ({ x: 900, y: 60 }), 3],
        ['another window', async () => ({ x: 120, y: 300 }), 1],
        ['the pet', () => probe.characterPoint(), 1],
      ];
      for (const [name, where, button] of targets) {
        await probe.settled();
        const point = await where();
        await menu.openAt(300, 160);
        await menu.cardCornerAt(300, 160);
        await x11().click(point.x, point.y, button);
        await menu.hidden().catch((error: Error) => {
          throw new Error(`${name}: ${error.message}`);
        });
      }
    });

    test('Escape closes it after another window took the focus', async () => {
      await menu.openAt(300, 160);
      await waitFor(async () => ((await x11().activeWindow()) === app.panelWindow ? true : undefined), 'panel focused');
      await x11().exec('xdotool', ['windowactivate', String(xterm.id)]);
      await waitFor(async () => ((await x11().activeWindow()) === xterm.id ? true : undefined), 'the xterm focused');
      expect((await menu.info()).mapState).toBe('IsViewable');
      await x11().key('Escape');
      await menu.hidden();
    });
  });

  test('camera follow without a camera: the pet says why, so does the menu, until a follow mode is chosen again', async () => {
    const petNote = () =>
      app.pet.evaluate<string | null>("(() => { const n = document.getElementById('pet-note'); return n && !n.hidden ? n.textContent : null; })()");
    const menuNote = () => menu.evaluate<string | null>("(() => { const n = document.getElementById('follow-note'); return n.hidden ? null : n.textContent; })()");
    await menu.openAt(200, 150);
    await menu.choose('[data-follow="camera"]', 'follow');
    await menu.hidden();
    const text = await waitFor(async () => (await petNote()) ?? undefined, 'the note at the pet');
    expect(text).toBe('没有找到摄像头');
    // On the screen, above the character, inside the pet window.
    const pet = await probe.window();
    const box = await app.pet.evaluate<{ left: number; top: number; bottom: number }>(
      "(() => { const r = document.getElementById('pet-note').getBoundingClientRect(); return { left: r.left * devicePixelRatio, top: r.top * devicePixelRatio, bottom: r.bottom * devicePixelRatio }; })()",
    );
    const top = Math.min(...[...(await probe.maskCells())].map((c) => Math.floor(c / 40)));
    expect(box.top).toBeGreaterThanOrEqual(0);
    expect(box.bottom).toBeLessThanOrEqual(((top + 1) / 56) * pet.height);
    await waitFor(async () => ((await menu.pixel(Math.round(pet.x + box.left + 3), Math.round(pet.y + (box.top + box.bottom) / 2))) === '255,255,255' ? true : undefined), 'the note drawn');
    await x11().screenshot(join(SHOTS, 'e2e-camera-note.png'));

    await menu.openAt(200, 150);
    await menu.hoverRow('follow');
    expect(await menuNote()).toBe('没有找到摄像头');
    await menu.submenuScreenshot('follow', join(SHOTS, 'e2e-camera-note-menu.png'));
    await menu.choose('[data-follow="off"]', 'follow');
    await menu.hidden();
    await waitFor(async () => ((await petNote()) === null ? true : undefined), 'the note at the pet gone');
    expect(await menuNote()).toBe(null);
  });

  test('a second start says that the pet runs, and the running pet waves and opens its menu at itself', async () => {
    await probe.settled();
    // The menu opens at the middle of the character's silhouette (which breathing moves by a cell at most).
    const cells = [...(await probe.maskCells())];
    const columns = cells.map((c) => c % 40);
    const rows = cells.map((c) => Math.floor(c / 40));
    const pet = await probe.window();
    const cell = Math.ceil(pet.width / 40);
    const middle = {
      x: Math.round(pet.x + ((Math.min(...columns) + Math.max(...columns) + 1) / 2 / 40) * pet.width),
      y: Math.round(pet.y + ((Math.min(...rows) + Math.max(...rows) + 1) / 2 / 56) * pet.height),
    };
    await x11().mouseMove(20, 20); // not where the menu is to open
    const second = spawn(BINARY, [], {
      env: { ...process.env, DISPLAY: desktop.display, MOSSLE_DATA_DIR: app.dataDir, XDG_RUNTIME_DIR: app.dataDir },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let out = '';
    let err = '';
    second.stdout!.on('data', (d) => (out += d));
    second.stderr!.on('data', (d) => (err += d));
    const code = await new Promise<number | null>((resolve) => second.on('exit', resolve));
    expect([code, out, err]).toEqual([0, 'Mossle 已在运行：桌宠正在屏幕上向你挥手。\n', '']);
    await menu.shown();
    await waitFor(async () => ((await probe.scene()).mode === 'wave' ? true : undefined), 'the pet waving');
    await menu.cardCornerAt(middle.x, middle.y, cell);
    await x11().key('Escape');
    await menu.hidden();
  });

  test('"退出程序" ends the application with status 0', async () => {
    await menu.openAt(300, 200);
    const exited = new Promise<number | null>((resolve) =>
      app.process.exitCode !== null ? resolve(app.process.exitCode) : app.process.on('exit', (code) => resolve(code)),
    );
    await menu.choose('#quit');
    expect(await exited).toBe(0);
  });
});
