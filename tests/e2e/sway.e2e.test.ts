/**
 * The pet on a sway session (headless, with XWayland) among native Wayland windows and XWayland ones: sway's IPC
 * tells it every window's rectangle and title bar. sway sets no _NET_CLIENT_LIST_STACKING and no
 * _NET_FRAME_EXTENTS for X11 windows, so without its IPC the pet stood on an xterm's client top, under the title
 * bar sway draws. sway cannot tell the pointer: the X server's is used as before.
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PetProbe } from './support/petProbe';
import { startWaylandDesktop, type NativeWindow, type WaylandDesktop } from './support/waylandDesktop';
import { waitFor, type WindowRect, type Xterm } from './support/x11';

let desktop: WaylandDesktop;
let app: MossleApp;
let probe: PetProbe;
let native: NativeWindow;
let xterm: Xterm;
let nativeFrame: WindowRect;
let xtermFrame: WindowRect;

const standingOn = (y: number, what: string) =>
  waitFor(async () => {
    const state = await probe.controller();
    return state.mode === 'idle' && state.ground?.kind === 'window' && Math.abs(state.feet - y) < 0.5 ? state : undefined;
  }, what);

/** The pet's own list holds a sway window at this frame. */
const knowsFrame = (rect: WindowRect) =>
  waitFor(
    () =>
      app.pet
        .evaluate<boolean>(
          `window.desktopWorld.windows.some((w) => w.id.startsWith('sway-') && w.x === ${rect.x} && w.y === ${rect.y} && w.width === ${rect.width} && w.height === ${rect.height})`,
        )
        .then((known) => known || undefined),
    `the pet knowing a sway window at ${JSON.stringify(rect)}`,
  );

/** Lifts the pet 150 pixels above a line, over a point, and lets go. */
const dropAbove = (x: number, top: number) =>
  app.pet.evaluate(`(() => {
    const world = window.desktopWorld;
    const s = world.snapshot();
    world.beginDrag();
    world.dragTo(${x} - 160, ${top} - 150 - (s.feet - s.y));
    world.drop();
    return true;
  })()`);

beforeAll(async () => {
  desktop = await startWaylandDesktop('sway');
  native = await desktop.openNative();
  nativeFrame = await desktop.place(native.pid, { x: 80, y: 420, width: 500, height: 300 });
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

describe('on sway', () => {
  test('the pet lands on a native window\'s top', async () => {
    await knowsFrame(nativeFrame);
    await dropAbove(nativeFrame.x + nativeFrame.width / 2, nativeFrame.y);
    await standingOn(nativeFrame.y, 'standing on the native window');
    await desktop.screenshot('/tmp/mossle-wayland-sway-on-native-window.png');
    await probe.settled();
  });

  test('the pet lands on the top of an xterm\'s frame, the title bar sway draws above its client area', async () => {
    const client = await desktop.x11.windowInfo(xterm.id);
    // sway's title bar lies between the frame's top and the X client's top.
    expect(client.y).toBeGreaterThan(xtermFrame.y);
    await knowsFrame(xtermFrame);
    await dropAbove(xtermFrame.x + xtermFrame.width / 2, xtermFrame.y);
    await standingOn(xtermFrame.y, 'standing on the xterm\'s frame top');
    await desktop.screenshot('/tmp/mossle-wayland-sway-on-xterm.png');
  });
});
