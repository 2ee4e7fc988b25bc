/**
 * "Always on top" off under each window manager: the pet is an ordinary window in the stacking order, though no
 * manager manages it. Windows opened over it, raised over it or clicked cover it; on again, it is above them.
 * The switch is in the tray menu, and it holds across a restart.
 */
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { openTrayMenu } from './support/trayMenu';
import { startVirtualDesktop, WINDOW_MANAGERS, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor, type Xterm } from './support/x11';

describe.each(WINDOW_MANAGERS)('under %s', (windowManager) => {
  let desktop: VirtualDesktop | undefined;
  let app: MossleApp | undefined;
  const xterms: Xterm[] = [];

  afterAll(async () => {
    for (const x of xterms.splice(0)) x.close();
    await app?.stop({ removeData: true });
    await desktop?.stop();
  });

  const x11 = () => desktop!.x11;
  const petAbove = (other: Xterm, what: string) => waitFor(async () => ((await x11().isAbove(app!.petWindow, other.id)) ? true : undefined), what);
  const covered = (by: Xterm, what: string) => waitFor(async () => ((await x11().isAbove(by.id, app!.petWindow)) ? true : undefined), what);
  const savedTopmost = () => {
    const file = join(app!.dataDir, 'pet-settings.json');
    return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')).settings.topmost : undefined;
  };

  /** Chooses "总在最前" in the tray menu, as the user would, and waits until the pet has saved the new state. */
  async function switchInTray(wanted: boolean): Promise<void> {
    await openTrayMenu(x11());
    await x11().key('Down', 'Down', 'Down', 'Return'); // its third item
    await waitFor(async () => (savedTopmost() === wanted ? true : undefined), `"always on top" ${wanted} saved`);
  }

  /** A point of the xterm's frame that the pet window does not cover. */
  async function clearPointOf(xterm: Xterm): Promise<{ x: number; y: number }> {
    const frame = await xterm.frame();
    const pet = await x11().windowInfo(app!.petWindow);
    for (const [fx, fy] of [[0.1, 0.5], [0.5, 0.9], [0.1, 0.9], [0.9, 0.1], [0.5, 0.1]]) {
      const x = Math.round(frame.x + fx * frame.width), y = Math.round(frame.y + fy * frame.height);
      if (x < pet.x || x >= pet.x + pet.width || y < pet.y || y >= pet.y + pet.height) return { x, y };
    }
    throw new Error(`the pet window ${JSON.stringify(pet)} covers the xterm ${JSON.stringify(frame)}`);
  }

  test('off: windows opened, raised or clicked cover the pet; on again: it is above them', async () => {
    desktop = await startVirtualDesktop({ windowManager });
    app = await launchMossle(desktop);
    const probe = new PetProbe(desktop, app);
    await probe.shown();
    const place = await probe.settled();
    const pet = await probe.window();
    expect(place.mode).toBe('idle');

    await switchInTray(false);
    // Opened over the pet: it covers it.
    const first = await x11().openXterm('opened-over-the-pet', pet.x - 120, pet.y + 40, 60, 16);
    xterms.push(first);
    await covered(first, 'the new xterm over the pet');
    // Another one elsewhere, clicked, then the first clicked again: raised over the other, still over the pet.
    const second = await x11().openXterm('somewhere-else', 20, 20, 40, 8);
    xterms.push(second);
    const secondPoint = await clearPointOf(second);
    await x11().click(secondPoint.x, secondPoint.y);
    await waitFor(async () => ((await x11().isAbove(second.id, first.id)) ? true : undefined), 'the second xterm raised');
    const firstPoint = await clearPointOf(first);
    await x11().click(firstPoint.x, firstPoint.y);
    await waitFor(async () => ((await x11().isAbove(first.id, second.id)) ? true : undefined), 'the first xterm raised again');
    await covered(first, 'the raised xterm over the pet');

    // On again: the pet is above them.
    await switchInTray(true);
    await petAbove(first, 'the pet above the xterm, always on top again');
    // Off once more while the pet is above: a click on the xterm (right under the pet) brings it over the pet.
    await switchInTray(false);
    expect(await x11().isAbove(app.petWindow, first.id)).toBe(true);
    await x11().click(firstPoint.x, firstPoint.y);
    await covered(first, 'the clicked xterm over the pet');
  });

  test('after a restart with the switch off, a window clicked covers the pet', async () => {
    expect(savedTopmost()).toBe(false);
    await app!.stop();
    const dataDir = app!.dataDir;
    app = await launchMossle(desktop!, { dataDir });
    const probe = new PetProbe(desktop!, app);
    await probe.shown();
    await probe.settled();
    const first = xterms[0];
    // Shown after the xterm, the pet is above it, as a window opened last.
    await petAbove(first, 'the pet above the xterm once shown');
    const point = await clearPointOf(first);
    await x11().click(point.x, point.y);
    await covered(first, 'the clicked xterm over the restarted pet');
  });
});
