/**
 * The pet on a sway session (headless, with XWayland) among native Wayland windows and XWayland ones: sway's IPC
 * tells it every window's rectangle and title bar. sway sets no _NET_CLIENT_LIST_STACKING and no
 * _NET_FRAME_EXTENTS for X11 windows, so without its IPC the pet stood on an xterm's client top, under the title
 * bar sway draws. sway cannot tell the pointer: the X server's is used as before (right over the pet's own
 * window, where the clicks are decided).
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { startWaylandDesktop, type WaylandDesktop } from './support/waylandDesktop';
import { describeNativeWindowScenarios } from './support/waylandScenarios';
import { waitFor, type WindowRect, type Xterm } from './support/x11';

// No click-through scenario: the test cannot move sway's pointer (see waylandDesktop.ts).
describeNativeWindowScenarios('sway', { pointer: false });

describe('on sway with an xterm', () => {
  let desktop: WaylandDesktop;
  let app: MossleApp;
  let probe: PetProbe;
  let xterm: Xterm;
  let xtermFrame: WindowRect;

  beforeAll(async () => {
    desktop = await startWaylandDesktop('sway');
    xterm = await desktop.x11.openXterm('sway-xterm', 0, 0, 60, 15);
    xtermFrame = await desktop.place(xterm.process.pid!, { x: 700, y: 300, width: 480, height: 300 });
    app = await launchMossle(desktop, { env: desktop.appEnv });
    probe = new PetProbe(desktop, app);
    await probe.shown(60_000, false);
    await probe.settled('the pet standing still');
  });

  afterAll(async () => {
    xterm?.close();
    await app?.stop({ removeData: true });
    await desktop?.stop();
  });

  test('the pet lands on the top of an xterm\'s frame, the title bar sway draws above its client area', async () => {
    const client = await desktop.x11.windowInfo(xterm.id);
    // sway's title bar lies between the frame's top and the X client's top.
    expect(client.y).toBeGreaterThan(xtermFrame.y);
    await waitFor(
      () =>
        app.pet
          .evaluate<boolean>(
            `window.desktopWorld.windows.some((w) => w.id.startsWith('sway-') && w.x === ${xtermFrame.x} && w.y === ${xtermFrame.y} && w.width === ${xtermFrame.width} && w.height === ${xtermFrame.height})`,
          )
          .then((known) => known || undefined),
      'the xterm\'s frame in the pet\'s window list',
    );
    // Lifted 150 pixels above the frame's top, over its middle, and let go.
    await app.pet.evaluate(`(() => {
      const world = window.desktopWorld;
      const s = world.snapshot();
      world.beginDrag();
      world.dragTo(${xtermFrame.x + xtermFrame.width / 2} - 160, ${xtermFrame.y} - 150 - (s.feet - s.y));
      world.drop();
      return true;
    })()`);
    await waitFor(async () => {
      const state = await probe.controller();
      return state.mode === 'idle' && state.ground?.kind === 'window' && Math.abs(state.feet - xtermFrame.y) < 0.5 ? state : undefined;
    }, 'standing on the xterm\'s frame top');
    await desktop.screenshot('/tmp/mossle-wayland-sway-on-xterm.png');
  });
});
