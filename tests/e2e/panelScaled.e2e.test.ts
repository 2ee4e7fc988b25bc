/**
 * The menu panel on a display scaled by 2 (a large virtual screen and QT_SCALE_FACTOR=2): the panel opens at
 * the cursor at twice its logical size, its submenus open under the real mouse, and a size chosen there gives
 * the pet window twice its logical size in desktop pixels.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PanelDriver } from './support/panelDriver';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

const SHOTS = process.env.PANEL_SHOTS ?? '/tmp/mossle-panel-shots';
const SCALE = 2;

let desktop: VirtualDesktop;
let app: MossleApp;
let menu: PanelDriver;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  desktop = await startVirtualDesktop({ screen: { width: 2560, height: 1600 } });
  app = await launchMossle(desktop, { env: { QT_SCALE_FACTOR: String(SCALE) } });
  menu = new PanelDriver(desktop, app);
  await waitFor(async () => ((await desktop.x11.windowInfo(app.petWindow)).mapState === 'IsViewable' ? true : undefined), 'pet window shown', 90_000);
});

afterAll(async () => {
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

describe('the menu panel at scale 2', () => {
  test('opens at the cursor twice as large, with its submenus under the mouse', async () => {
    const panel = await menu.openAt(400, 300);
    expect(panel).toMatchObject({ x: 400, y: 300, width: 380 * SCALE, height: 300 * SCALE });
    expect(await menu.evaluate('devicePixelRatio')).toBe(SCALE);
    // The menu is fitted on the first frame after showing: logically the window is as large as at scale 1.
    await waitFor(async () => ((await menu.evaluate('document.querySelector("#menu").style.transform')) === 'scale(1)' ? true : undefined), 'menu fitted');
    for (const row of ['follow', 'actions', 'sizes']) {
      await menu.hoverRow(row);
      await menu.submenuScreenshot(row, join(SHOTS, `e2e-scale2-submenu-${row}.png`));
    }
    await menu.choose('[data-width="160"]', 'sizes');
    await menu.hidden();
    await waitFor(async () => {
      const pet = await desktop.x11.windowInfo(app.petWindow);
      return pet.width === 160 * SCALE && pet.height === 196 * SCALE ? true : undefined;
    }, 'pet window 320 × 392 desktop pixels');
    await menu.marked('[data-width="160"]');
  });
});
