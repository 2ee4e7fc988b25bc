/**
 * A window moved sideways carries the pet standing on it: an xterm glides right and back at 300 pixels per
 * second, as a user drags it, and the pet's feet stay on its top edge (the X server is the judge) and it comes to
 * rest where it stood on the xterm.
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { startVirtualDesktop, WINDOW_MANAGERS, type VirtualDesktop } from './support/virtualDesktop';
import { glideWindow } from './support/windowGlide';
import { waitFor, type Xterm } from './support/x11';

const FEET_RATIO = 0.9375;
const SPEED = 300;
const XTERM = { x: 200, y: 420, columns: 80, rows: 8 } as const;
const TRAVEL = 550;

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)]!;

describe.each(WINDOW_MANAGERS)('under %s', (windowManager) => {
  let desktop: VirtualDesktop;
  let app: MossleApp;
  let probe: PetProbe;
  let xterm: Xterm;

  beforeAll(async () => {
    desktop = await startVirtualDesktop({ windowManager });
    xterm = await desktop.x11.openXterm('ride', XTERM.x, XTERM.y, XTERM.columns, XTERM.rows);
    app = await launchMossle(desktop);
    probe = new PetProbe(desktop, app);
    await probe.shown();
    await probe.knowsWindow(xterm.id);
  });

  afterAll(async () => {
    xterm?.close();
    await app?.stop({ removeData: true });
    await desktop?.stop();
  });

  test('an xterm moved sideways at 300 px/s carries the pet, its feet on the xterm’s top edge', async () => {
    await xterm.moveTo(XTERM.x, XTERM.y);
    const start = await xterm.frame();
    const ground = `window:x11-${xterm.id}`;
    // Let go over the xterm's left third, a little above its top edge.
    await app.pet.evaluate(`(() => {
      const world = window.desktopWorld;
      world.beginDrag();
      world.dragTo(${start.x + start.width / 3} - world.width / 2, ${start.y} - world.footOffset - 10);
      world.drop();
      return true;
    })()`);
    const standing = await probe.settled('standing on the xterm');
    expect(standing.ground?.id).toBe(ground);
    const offset = standing.x - start.x;

    for (const toX of [start.x + TRAVEL, start.x]) {
      const from = await xterm.frame();
      const samples: number[] = [];
      let gliding = true;
      const glide = glideWindow(desktop.x11, xterm.id, from, { x: toX, y: from.y }, SPEED).finally(() => (gliding = false));
      while (gliding) {
        const [edge, pet] = await Promise.all([xterm.frame(), probe.window()]);
        samples.push(Math.abs(pet.y + FEET_RATIO * pet.height - edge.y));
      }
      await glide;
      expect(samples.length).toBeGreaterThan(10);
      expect(median(samples), `feet to the top edge while the xterm moved to x ${toX}: ${samples.map((s) => s.toFixed(0))}`).toBeLessThanOrEqual(8);
      // At rest again: still on the xterm, where it stood on it.
      await waitFor(async () => {
        const state = await probe.controller();
        const frame = await xterm.frame();
        return state.ground?.id === ground && Math.abs(state.x - frame.x - offset) < 1 ? true : undefined;
      }, `the pet carried to x ${toX + offset}, standing on the xterm`);
    }
    await desktop.x11.screenshot(`/tmp/mossle-riding-sideways-${windowManager}.png`);
  });
});
