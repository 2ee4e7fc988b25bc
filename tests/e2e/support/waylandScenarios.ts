/**
 * The pet on a Wayland session among native windows, the same scenarios for each compositor: it stands on a
 * native window's top and rides it, follows the compositor's pointer over native windows, hides under a native
 * full-screen window, and lets a click on a transparent part through to the native window below (where the
 * compositor allows it; where it does not, the scenario says what was measured). The compositor's own account
 * of its windows is the judge of where native windows are; the X server (XWayland) of where the pet window is.
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './mossleApp';
import { PetProbe, type ScreenPoint } from './petProbe';
import { startWaylandDesktop, type CompositorName, type NativeWindow, type WaylandDesktop } from './waylandDesktop';
import { waitFor, type WindowRect } from './x11';

export interface CompositorExpectations {
  /** The compositor tells the pet the pointer (sway cannot: over other windows the pet has XWayland's). */
  pointer: boolean;
  /**
   * What a click on a transparent part of the pet over a native window does: it reaches the native window, the
   * pet's page takes it, or it reaches nobody (the compositor gives it to the pet's XWayland surface and X, which
   * finds no X window there that takes input, to nobody). Left out where the test cannot move the compositor's
   * pointer: the scenario is not run then.
   */
  clickThrough?: 'passes' | 'taken by the pet' | 'lost';
}

// A native window behind everything (the pointer and the clicks meet it), and one the pet stands on.
const BACKDROP: WindowRect = { x: 20, y: 60, width: 1240, height: 700 };
const STAND: WindowRect = { x: 700, y: 420, width: 520, height: 300 };
const ROUNDS = 3;

const frameOf = ({ x, y, width, height }: WindowRect): WindowRect => ({ x, y, width, height });

export function describeNativeWindowScenarios(compositor: CompositorName, expected: CompositorExpectations): void {
  let desktop: WaylandDesktop;
  let app: MossleApp;
  let probe: PetProbe;
  let backdrop: NativeWindow;
  let stand: NativeWindow;
  // Where the compositor put them (a terminal's size is a whole number of cells).
  let backdropFrame: WindowRect;
  let standFrame: WindowRect;
  const shot = (what: string) => `/tmp/mossle-wayland-${compositor}-${what}.png`;

  const controller = () => probe.controller();
  const standingOn = (y: number, what: string, timeoutMs = 20_000) =>
    waitFor(async () => {
      const state = await controller();
      return state.mode === 'idle' && state.ground?.kind === 'window' && Math.abs(state.feet - y) < 0.5 ? state : undefined;
    }, what, timeoutMs);
  const petCommand = async (command: Record<string, unknown>) => {
    const answer = await app.panel.invoke('pet_command', { command });
    expect(answer.ok).toBe(true);
  };
  /** The pet's own list holds a window of the compositor at this frame. */
  const knowsFrame = (rect: WindowRect) =>
    waitFor(
      () =>
        app.pet
          .evaluate<boolean>(
            `window.desktopWorld.windows.some((w) => w.id.startsWith(${JSON.stringify(`${compositor}-`)}) && w.x === ${rect.x} && w.y === ${rect.y} && w.width === ${rect.width} && w.height === ${rect.height})`,
          )
          .then((known) => known || undefined),
      `the pet knowing a ${compositor} window at ${JSON.stringify(rect)}`,
    );
  /** Lifts the pet 150 pixels above a line and lets go, as a drop after a drag would. */
  const dropAbove = (top: number) =>
    app.pet.evaluate(`(() => {
      const world = window.desktopWorld;
      const s = world.snapshot();
      world.beginDrag();
      world.dragTo(s.x, ${top} - 150 - (s.feet - s.y));
      world.drop();
      return true;
    })()`);

  describe(`on ${compositor} among native Wayland windows`, () => {
    beforeAll(async () => {
      desktop = await startWaylandDesktop(compositor);
      backdrop = await desktop.openNative();
      backdropFrame = frameOf(await desktop.place(backdrop.pid, BACKDROP));
      stand = await desktop.openNative();
      standFrame = frameOf(await desktop.place(stand.pid, STAND));
      app = await launchMossle(desktop, { env: desktop.appEnv });
      probe = new PetProbe(desktop, app);
      await probe.shown(60_000, false);
      await probe.settled('the pet standing still');
    });

    afterAll(async () => {
      await app?.stop({ removeData: true });
      await desktop?.stop();
    });

    test('the pet lands on a native window\'s top and rides it when it moves', async () => {
      await knowsFrame(standFrame);
      await dropAbove(standFrame.y);
      const landed = await standingOn(standFrame.y, 'standing on the native window');
      expect(Math.abs((await probe.window()).y - Math.round(landed.y))).toBeLessThanOrEqual(1);
      await desktop.screenshot(shot('on-native-window'));

      const raised = { ...standFrame, y: standFrame.y - 40 };
      await desktop.place(stand.pid, raised);
      await standingOn(raised.y, 'carried up 40 pixels with the native window', 15_000);
      await desktop.place(stand.pid, standFrame);
      await standingOn(standFrame.y, 'carried back down with it', 15_000);
      await probe.settled();
    });

    test.runIf(expected.pointer)('the head follows the compositor\'s pointer over native windows, both ways', async () => {
      await petCommand({ type: 'pause', paused: true });
      await petCommand({ type: 'follow', mode: 'mouse' });
      const window = await probe.window();
      const grip = (await probe.scene()).grip!;
      for (const sign of [-1, 1]) {
        const cursor = { x: Math.round(window.x + grip.x + sign * 180), y: Math.round(window.y + grip.y - 40) };
        await desktop.pointer!.move(cursor.x, cursor.y);
        // The host's snapshot has the compositor's pointer, not XWayland's (which stays where X last saw it).
        await waitFor(async () => {
          const answer = await app.panel.invoke('desktop_snapshot');
          return answer.ok && answer.value.x === cursor.x && answer.value.y === cursor.y ? true : undefined;
        }, `the snapshot's cursor at ${cursor.x},${cursor.y}`);
        const turned = await waitFor(async () => {
          const s = await app.pet.evaluate<{ yawDegrees: number; targetYawDegrees: number }>('window.petCameraDebug.state()');
          return Math.sign(s.targetYawDegrees) === sign && Math.abs(s.yawDegrees - s.targetYawDegrees) < 0.05 ? s : undefined;
        }, `the head turned ${sign < 0 ? 'left' : 'right'}`);
        expect(Math.abs(turned.yawDegrees)).toBeGreaterThan(5);
      }
      await desktop.screenshot(shot('pointer-follow'));
      await petCommand({ type: 'follow', mode: 'off' });
      await petCommand({ type: 'pause', paused: false });
    });

    test('a native full-screen window hides the pet; it comes back where it was when the window goes', async () => {
      const before = await probe.window();
      const video = await desktop.openNative({ fullScreen: true });
      await waitFor(async () => ((await probe.window()).mapState === 'IsUnMapped' ? true : undefined), 'the pet hidden');
      await desktop.screenshot(shot('full-screen'));
      video.close();
      const after = await waitFor(async () => {
        const info = await probe.window();
        return info.mapState === 'IsViewable' ? info : undefined;
      }, 'the pet shown again');
      expect([after.x, after.y, after.width, after.height]).toEqual([before.x, before.y, before.width, before.height]);
    });

    test.runIf(expected.clickThrough !== undefined)(`a click on a transparent part of the pet over a native window: ${expected.clickThrough}`, async () => {
      await probe.holdStill();
      await waitFor(async () => ((await probe.scene()).characterProjection.bits ? true : undefined), 'a silhouette sent');
      const clear = await clearPointOverBackdrop();
      const body = await probe.characterPoint();
      await recordPresses();
      const outcomes: string[] = [];
      for (let round = 1; round <= ROUNDS; round++) {
        await desktop.activate(stand.pid).catch((error: Error) => {
          throw new Error(`${error.message} (round ${round}; earlier rounds: ${JSON.stringify(outcomes)})`);
        });
        await clickAt(clear);
        // A click on the character after it: once the page has that one, the compositor and the page have dealt
        // with the first click too, wherever it went (a click that reaches nobody leaves nothing to wait for).
        await clickAt(body);
        await waitFor(() => app.pet.evaluate<boolean>(`window.__waylandPresses.some((p) => Math.abs(p.x - ${body.x}) <= 2 && Math.abs(p.y - ${body.y}) <= 2) || undefined`), `round ${round}: the page taking the click on the character`);
        const presses = await app.pet.evaluate<ScreenPoint[]>('window.__waylandPresses.splice(0)');
        const active = (await desktop.windows()).find((w) => w.active);
        outcomes.push(
          active?.pid === backdrop.pid ? 'passes' : presses.some((p) => Math.abs(p.x - clear.x) <= 2 && Math.abs(p.y - clear.y) <= 2) ? 'taken by the pet' : 'lost',
        );
      }
      console.log(`[${compositor}] clicks on the pet's transparent part over a native window, ${ROUNDS} rounds: ${outcomes.join(', ')}`);
      expect(outcomes).toEqual(Array(ROUNDS).fill(expected.clickThrough));
      await probe.holdStill(false);
    });
  });

  /** A clear point of the pet window (no silhouette cell near it) over the backdrop and off the stand window. */
  async function clearPointOverBackdrop(): Promise<ScreenPoint> {
    const point = await probe.emptyPoint();
    const inside = (r: WindowRect) => point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height;
    const windows = await desktop.windows();
    const top = windows.find((w) => w.pid !== app.process.pid && inside(w) && w.width > 1);
    expect(inside(backdropFrame) && !inside(standFrame), `the clear point ${JSON.stringify(point)} lies over the backdrop only (top window: ${JSON.stringify(top)})`).toBe(true);
    return point;
  }

  /** Moves the compositor's pointer and waits until the host's snapshot has seen it there. */
  async function pointAt(point: ScreenPoint): Promise<void> {
    await desktop.pointer!.move(point.x, point.y);
    await waitFor(async () => {
      const answer = await app.panel.invoke('desktop_snapshot');
      return answer.ok && answer.value.x === point.x && answer.value.y === point.y ? true : undefined;
    }, `the snapshot's cursor at ${point.x},${point.y}`);
  }

  async function clickAt(point: ScreenPoint): Promise<void> {
    await pointAt(point);
    await desktop.pointer!.press();
    await desktop.pointer!.release();
  }

  /** Keeps the screen point of every press the pet page receives. */
  function recordPresses(): Promise<unknown> {
    return app.pet.evaluate(`(() => {
      window.__waylandPresses = [];
      window.addEventListener('pointerdown', (event) => window.__waylandPresses.push({ x: event.screenX, y: event.screenY }), true);
      return true;
    })()`);
  }
}

