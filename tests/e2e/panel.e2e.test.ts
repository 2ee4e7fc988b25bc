/**
 * The menu panel on a real X desktop, used with the mouse and keyboard as a user would: a right click on the
 * pet opens it at the cursor; its choices resize the pet, switch gravity, play an action, bring the pet back
 * and quit; it stays off the task list and takes the keyboard focus however often it is opened.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PanelDriver } from './support/panelDriver';
import { PetProbe } from './support/petProbe';
import { PANEL_HEIGHT, SCREEN, startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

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
    expect(panel).toMatchObject({ x: Math.min(body.x, SCREEN.width - panel.width), y: Math.min(body.y, FLOOR - panel.height) });
    expect(await menu.evaluate('document.body.className')).toBe('menu-page');
    for (const row of ['follow', 'actions', 'sizes']) {
      await menu.hoverRow(row);
      await menu.submenuScreenshot(row, join(SHOTS, `e2e-submenu-${row}.png`));
    }
    await x11().key('Escape');
    await menu.hidden();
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

  test('"退出程序" ends the application with status 0', async () => {
    await menu.openAt(300, 200);
    const exited = new Promise<number | null>((resolve) =>
      app.process.exitCode !== null ? resolve(app.process.exitCode) : app.process.on('exit', (code) => resolve(code)),
    );
    await menu.choose('#quit');
    expect(await exited).toBe(0);
  });
});
