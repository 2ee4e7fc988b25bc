/**
 * The menu panel under icewm, which frames the panel window and keeps its frame whole (openbox copies a client's
 * shapes onto its frame, icewm does not): clicks on the transparent part of the panel still reach the window
 * under it, on every showing (each one is framed anew).
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PanelDriver } from './support/panelDriver';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor, type Xterm } from './support/x11';

let desktop: VirtualDesktop;
let app: MossleApp;
let menu: PanelDriver;
let xterm: Xterm;

beforeAll(async () => {
  desktop = await startVirtualDesktop({ windowManager: 'icewm' });
  app = await launchMossle(desktop);
  menu = new PanelDriver(desktop, app);
  await waitFor(async () => ((await desktop.x11.windowInfo(app.petWindow)).mapState === 'IsViewable' ? true : undefined), 'pet window shown', 90_000);
  xterm = await desktop.x11.openXterm('under the menu', 100, 100, 80, 24);
});

afterAll(async () => {
  xterm?.close();
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

describe('the menu panel under icewm', () => {
  test('a click on its transparent part reaches the window under it, on every showing', async () => {
    for (const round of [1, 2, 3]) {
      await menu.openAt(150, 150);
      await menu.cardCornerAt(150, 150);
      const panel = await menu.info();
      const point = { x: panel.x + panel.width - 40, y: panel.y + panel.height - 40 };
      await menu.passesThrough(point.x, point.y);
      expect(await desktop.x11.pointerOver(xterm.id), `round ${round}`).toBe(true);
      // The card itself still takes the mouse.
      const card = (await menu.screenRect('.menu-list'))!;
      await desktop.x11.mouseMove(Math.round((card.left + card.right) / 2), Math.round((card.top + card.bottom) / 2));
      expect(await desktop.x11.pointerOver(app.panelWindow), `round ${round}: the card`).toBe(true);
      await desktop.x11.click(point.x, point.y);
      await menu.hidden();
      await waitFor(async () => ((await desktop.x11.activeWindow()) === xterm.id ? true : undefined), `round ${round}: the xterm clicked`);
    }
  });
});
