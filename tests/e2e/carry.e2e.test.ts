/**
 * Carrying the pet on a real X desktop with xdotool as the mouse: clicks pass through the transparent parts of
 * the pet window and reach the character; a short press is a click that leaves it standing; a press moved 6
 * pixels lifts it, the window follows the cursor with the grip point under it while the body swings and turns;
 * a release drops it onto the highest line below its feet, and a pet let go mostly off screen comes to rest
 * with enough of it on screen; the right button on the character opens the menu panel at the cursor.
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PanelDriver } from './support/panelDriver';
import { PetProbe, type ControllerState, type SceneState, type ScreenPoint } from './support/petProbe';
import { PANEL_HEIGHT, SCREEN, startVirtualDesktop, WINDOW_MANAGERS, type VirtualDesktop } from './support/virtualDesktop';
import { sleep, waitFor, type Xterm } from './support/x11';

const FLOOR = SCREEN.height - PANEL_HEIGHT;
const SHOT = process.env.CARRY_SHOT ?? '/tmp/mossle-carry-mid-drag.png';

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;
const xterms: Xterm[] = [];

const x11 = () => desktop.x11;
const seen = () => app.pet.evaluate<{ presses: number; menus: number }>('window.__seen');

async function openXterm(title: string, x: number, y: number, columns: number, rows: number): Promise<Xterm> {
  const xterm = await x11().openXterm(title, x, y, columns, rows);
  xterms.push(xterm);
  return xterm;
}

function closeXterm(xterm: Xterm): void {
  xterm.close();
  xterms.splice(xterms.indexOf(xterm), 1);
}

/** Moves the cursor in even steps, as a hand would, with a short pause between them. */
async function glide(from: ScreenPoint, to: ScreenPoint, steps: number, each?: (step: number) => Promise<void>): Promise<void> {
  for (let i = 1; i <= steps; i++) {
    await x11().mouseMove(Math.round(from.x + ((to.x - from.x) * i) / steps), Math.round(from.y + ((to.y - from.y) * i) / steps));
    await sleep(20);
    await each?.(i);
  }
}

/** Presses on the character and moves 6 pixels: the pet is lifted. Returns where the cursor is. */
async function lift(): Promise<ScreenPoint> {
  const start = await probe.characterPoint();
  await probe.pointAt(start);
  const before = await probe.window();
  await x11().mouseDown();
  await probe.pressTaken();
  await x11().mouseMove(start.x - 3, start.y);
  await sleep(200);
  expect((await probe.scene()).dragging, 'not lifted after 3 pixels').toBe(false);
  expect(await probe.window()).toMatchObject({ x: before.x, y: before.y });
  await x11().mouseMove(start.x - 6, start.y);
  await waitFor(async () => ((await probe.scene()).dragging ? true : undefined), 'lifted after 6 pixels');
  expect((await probe.scene()).mode).toBe('lift');
  return { x: start.x - 6, y: start.y };
}

/** Waits until the window holds the grip point under the cursor (within 2 pixels) and returns the offset. */
function gripUnder(cursor: ScreenPoint): Promise<{ dx: number; dy: number }> {
  return waitFor(async () => {
    const [window, scene] = await Promise.all([probe.window(), probe.scene()]);
    const dx = window.x + scene.grip!.x - cursor.x;
    const dy = window.y + scene.grip!.y - cursor.y;
    return Math.abs(dx) <= 2 && Math.abs(dy) <= 2 ? { dx, dy } : undefined;
  }, `grip point under the cursor at ${cursor.x},${cursor.y}`, 10_000);
}

/**
 * The controller's modes, in order, until it stands again (and, when `rested` is given, until it also holds for
 * the controller and scene of that moment).
 */
async function modesUntilIdle(timeoutMs = 20_000, rested?: (state: ControllerState, scene: SceneState) => boolean): Promise<string[]> {
  const modes: string[] = [];
  let last: ControllerState | undefined;
  await waitFor(async () => {
    last = await probe.controller();
    if (modes.at(-1) !== last.mode) modes.push(last.mode);
    if (last.mode !== 'idle' || modes.length < 2) return undefined;
    return !rested || rested(last, await probe.scene()) ? true : undefined;
  }, rested ? 'the pet standing at rest' : 'the pet standing again', timeoutMs).catch((error: Error) => {
    const { x, visibleFraction, recovering } = last ?? {};
    throw new Error(`${error.message}: modes ${modes.join(' → ')}, last at x ${x} with ${visibleFraction} on screen, recovering ${recovering}`);
  });
  return modes;
}

describe.each(WINDOW_MANAGERS)('under %s', (windowManager) => {
  beforeAll(async () => {
    desktop = await startVirtualDesktop({ windowManager });
    app = await launchMossle(desktop);
    probe = new PetProbe(desktop, app);
    await probe.shown();
    // What reaches the page: presses and context menus.
    await app.pet.evaluate(`(() => {
      window.__seen = { presses: 0, menus: 0 };
      window.addEventListener('pointerdown', () => window.__seen.presses++, true);
      window.addEventListener('contextmenu', () => window.__seen.menus++, true);
      return true;
    })()`);
  });

  afterAll(async () => {
    for (const x of xterms.splice(0)) x.close();
    await app?.stop({ removeData: true });
    await desktop?.stop();
  });

  describe('the pet under the mouse', () => {
    test('clicks pass through where the character is not drawn and reach it where it is', async () => {
      const resting = await probe.settled();
      expect(resting.ground!.kind).toBe('floor');
      const window = await probe.window();
      // One xterm behind the pet window (under its transparent part and under the character), one to hold focus.
      const behind = await openXterm('carry-behind', window.x - 120, window.y + 60, 75, 22);
      const aside = await openXterm('carry-aside', 40, 40, 30, 5);
      const asideFrame = await aside.frame();
      const focusAside = async () => {
        await probe.pointAt({ x: asideFrame.x + 60, y: asideFrame.y + 40 });
        await x11().click(asideFrame.x + 60, asideFrame.y + 40);
        await waitFor(async () => ((await x11().activeWindow()) === aside.id ? true : undefined), 'focus on the other xterm');
      };
      const behindFrame = await behind.frame();
      const empty = await probe.emptyPoint();
      const body = await probe.characterPoint();
      for (const point of [empty, body]) {
        expect(point.x).toBeGreaterThan(behindFrame.x);
        expect(point.y).toBeGreaterThan(behindFrame.y);
      }

      // A click on the transparent part reaches the xterm behind.
      await focusAside();
      const before = await seen();
      await probe.pointAt(empty);
      await x11().click(empty.x, empty.y);
      await waitFor(async () => ((await x11().activeWindow()) === behind.id ? true : undefined), 'the xterm behind took the click');
      expect((await seen()).presses).toBe(before.presses);

      // A click on the character reaches the page, not the xterm, and leaves the pet where it stands.
      await focusAside();
      await probe.pointAt(body);
      await x11().click(body.x, body.y);
      await waitFor(async () => ((await seen()).presses === before.presses + 1 ? true : undefined), 'the page got the press');
      await sleep(300);
      expect(await x11().activeWindow()).not.toBe(behind.id);
      expect(await probe.window()).toMatchObject({ x: window.x, y: window.y });
      const afterClick = await probe.controller();
      expect(afterClick.mode).toBe('idle');
      expect(afterClick.ground!.id).toBe(resting.ground!.id);
      expect((await probe.scene()).mode).toBe('breath');
      closeXterm(behind);
      closeXterm(aside);
    });

    test('a press released within 5 pixels does not move the window and the character keeps its ground', async () => {
      const resting = await probe.settled();
      const window = await probe.window();
      const body = await probe.characterPoint();
      await probe.pointAt(body);
      await x11().mouseDown();
      const held = await probe.pressTaken();
      await x11().mouseMove(body.x + 3, body.y + 4); // 5 pixels
      // The cursor has been 5 pixels away for a whole poll of the host: still no lift.
      await probe.pointAt({ x: body.x + 3, y: body.y + 4 });
      expect((await probe.scene()).dragging).toBe(false);
      expect(held.dragging).toBe(false);
      await x11().mouseUp();
      await waitFor(async () => ((await probe.controller()).mode === 'idle' ? true : undefined), 'standing again');
      expect(await probe.window()).toMatchObject({ x: window.x, y: window.y });
      const after = await probe.controller();
      expect(after.ground!.id).toBe(resting.ground!.id);
      expect(after.y).toBe(resting.y);
      expect((await probe.scene()).mode).toBe('breath');
    });

    test('the right button opens the menu panel at the cursor on the character, and does nothing on empty space', async () => {
      await probe.settled();
      const window = await probe.window();
      // Behind the empty part lies an xterm, so the click there reaches an application that ignores it.
      const behind = await openXterm('carry-menu-behind', window.x - 120, window.y + 60, 75, 22);
      const empty = await probe.emptyPoint();
      const menusBefore = (await seen()).menus;
      await probe.pointAt(empty);
      await x11().click(empty.x, empty.y, 3);
      await sleep(800);
      expect((await x11().windowInfo(app.panelWindow)).mapState).not.toBe('IsViewable');
      expect((await seen()).menus).toBe(menusBefore);

      const body = await probe.characterPoint();
      await probe.pointAt(body);
      await x11().click(body.x, body.y, 3);
      try {
        const panel = await waitFor(async () => {
          const info = await x11().windowInfo(app.panelWindow);
          return info.mapState === 'IsViewable' ? info : undefined;
        }, 'menu panel shown');
        // At the cursor: a corner of the menu card there, the window inside the work area.
        await new PanelDriver(desktop, app).cardCornerAt(body.x, body.y);
        expect(panel.x + panel.width).toBeLessThanOrEqual(SCREEN.width);
        expect(panel.y + panel.height).toBeLessThanOrEqual(FLOOR);
        expect(await app.panel.invoke('panel_page')).toMatchObject({ ok: true, value: 'menu' });
        expect(await probe.window()).toMatchObject({ x: window.x, y: window.y });
        expect((await probe.scene()).gestureId).toBeNull();
      } finally {
        await app.panel.invoke('hide_panel');
        await waitFor(async () => ((await x11().windowInfo(app.panelWindow)).mapState !== 'IsViewable' ? true : undefined), 'panel hidden');
        closeXterm(behind);
      }
    });

    test('lifted at 6 pixels, carried with the grip point under the cursor, swinging and turning, dropped onto an xterm', async () => {
      await probe.settled();
      const stand = await openXterm('carry-stand', 220, 430, 60, 12);
      const top = (await stand.frame()).y;
      const standFrame = await stand.frame();
      await probe.knowsWindow(stand.id);

      const grabbed = await lift();
      // The window jumps so that the grip point at the neck comes under the cursor.
      await gripUnder(grabbed);

      // Carry it to the left, above the xterm: the body turns against the motion and swings.
      const target = { x: standFrame.x + Math.round(standFrame.width / 2), y: top - 160 };
      let largestRoll = 0;
      let turn = 0;
      await glide(grabbed, target, 30, async (step) => {
        if (step % 3 !== 0) return;
        const scene = await probe.scene();
        largestRoll = Math.max(largestRoll, scene.liftPhysics.roll);
        turn = scene.dragTurnTarget;
        if (step === 15) await x11().screenshot(SHOT.replace(/\.png$/, `-${windowManager}.png`));
      });
      expect(turn).toBeCloseTo(Math.PI / 4, 9); // dragged to the left: +45°
      expect(largestRoll).toBeGreaterThan(0.01); // moving left rolls the body the other way round
      const carried = await probe.scene();
      expect(carried.mode).toBe('lift');
      expect(carried.rootRotation[1]).toBeGreaterThan(0.3);
      await gripUnder(target);
      expect((await probe.controller()).mode).toBe('drag');

      // Let go: it falls from there, lands on the xterm's top edge, and stands after the landing.
      const released = await probe.window();
      await x11().mouseUp();
      const first = await waitFor(async () => {
        const state = await probe.controller();
        return state.mode !== 'drag' ? state : undefined;
      }, 'the release seen');
      expect(['fall', 'land']).toContain(first.mode);
      expect(Math.abs(first.y - released.y)).toBeLessThan(40);
      const modes = await modesUntilIdle();
      expect(modes).toEqual(['fall', 'land', 'idle'].slice(['fall', 'land', 'idle'].indexOf(modes[0])));
      const landed = await probe.controller();
      expect(landed.ground!.kind).toBe('window');
      expect(landed.feet).toBeCloseTo(top, 0);
      const window = await probe.window();
      expect(Math.abs(window.y - Math.round(landed.y))).toBeLessThanOrEqual(1);
      // Dropped straight down from where the release found it (the window may still have been closing the
      // last few pixels on the grip when it was read before the release; on a busy machine a few more).
      expect(Math.abs(window.x - Math.round(first.x))).toBeLessThanOrEqual(1);
      expect(Math.abs(first.x - released.x)).toBeLessThanOrEqual(6);
      expect((await probe.scene()).mode).toBe('breath');
      await x11().screenshot(`/tmp/mossle-carry-landed-${windowManager}.png`);
      closeXterm(stand);
      await waitFor(async () => {
        const state = await probe.controller();
        return state.mode === 'idle' && state.ground?.kind === 'floor' ? true : undefined;
      }, 'back on the floor once the xterm is gone', 20_000);
    });

    test('with gravity off, let go in the air, it stands where it was let go and breathes', async () => {
      await probe.settled();
      const gravity = async (enabled: boolean) => {
        expect(await app.panel.invoke('pet_command', { command: { type: 'gravity', enabled } })).toMatchObject({ ok: true });
        await waitFor(async () => ((await probe.controller()).gravityEnabled === enabled ? true : undefined), `gravity ${enabled ? 'on' : 'off'}`);
      };
      await gravity(false);
      try {
        const grabbed = await lift();
        const above = { x: grabbed.x, y: grabbed.y - 150 };
        await glide(grabbed, above, 10);
        await gripUnder(above);
        await x11().mouseUp();
        const scene = await waitFor(async () => {
          const [state, scene] = await Promise.all([probe.controller(), probe.scene()]);
          return state.mode === 'idle' && scene.mode === 'breath' ? scene : undefined;
        }, 'standing and breathing in the air');
        expect(scene.clip).toBe('Idle_Loop');
        expect((await probe.controller()).ground).toBeNull();
        // The hanging sway and the carry's turn ease out: it stands upright, facing the front, where it was let go.
        await waitFor(async () => {
          const { rootRotation, liftPhysics } = await probe.scene();
          return rootRotation.every((angle) => Math.abs(angle) < 0.01) && liftPhysics.weight < 0.01 ? true : undefined;
        }, 'standing upright, facing the front');
        await x11().screenshot(`/tmp/mossle-carry-gravity-off-${windowManager}.png`);
      } finally {
        await gravity(true);
      }
      await waitFor(async () => {
        const state = await probe.controller();
        return state.mode === 'idle' && state.ground?.kind === 'floor' ? true : undefined;
      }, 'back on the floor with gravity on', 20_000);
    });

    test('let go mostly off screen, it lands and comes to rest with enough of it visible, walking back when it shows too little', async () => {
      await probe.settled();
      // The silhouette is not symmetric about the grip (at the neck): it goes to the screen edge where standing
      // with the grip on the last column leaves the least of it on screen, so that it still needs to walk back
      // once it stands again facing the front.
      const { grip } = await probe.scene();
      const [leftShare, rightShare] = await app.pet.evaluate<[number, number]>(`(() => {
        const world = window.desktopWorld;
        const share = (x) => world.region.fraction(x, world.y, world.width, world.height, world.displays);
        return [share(${-grip!.x}), share(${SCREEN.width - 1 - grip!.x})];
      })()`);
      console.log(`standing with the grip on the left edge: ${leftShare.toFixed(3)} on screen, on the right edge: ${rightShare.toFixed(3)}`);
      // Shares within two percent are the same for this test (the silhouette is nearly symmetric): then the right
      // edge, so that every run takes the same path instead of one chosen by a rounding.
      const toRight = rightShare <= leftShare + 0.02;
      const inward = toRight ? -1 : 1;
      const grabbed = await lift();
      // Into a bottom corner: the grip leaves about half the body beyond the side edge and the legs below the
      // bottom. A last small move back turns the body the other way round.
      const corner = { x: toRight ? SCREEN.width - 1 : 0, y: SCREEN.height - 40 };
      await glide(grabbed, corner, 25);
      const edge = { x: corner.x + 3 * inward, y: corner.y };
      await x11().mouseMove(edge.x, edge.y);
      await gripUnder(edge);
      // The turn settles and the silhouette follows it: well under 60 % of the body on screen.
      await waitFor(async () => {
        const [scene, state] = await Promise.all([probe.scene(), probe.controller()]);
        return Math.abs(scene.rootRotation[1] - scene.dragTurnTarget) < 0.01 && state.visibleFraction < 0.6 ? true : undefined;
      }, `turned, mostly off screen (standing there would leave ${Math.min(leftShare, rightShare).toFixed(2)} on screen)`);
      // Every mode the controller enters from here on, recorded in the page: a short walk back can start and end
      // between two reads of a busy machine.
      await app.pet.evaluate(`(() => {
        const world = window.desktopWorld;
        const transition = Object.getPrototypeOf(world).transition;
        window.__modes = [];
        world.transition = function (mode, ...rest) {
          if (mode !== this.mode) window.__modes.push(mode);
          return transition.call(this, mode, ...rest);
        };
        return true;
      })()`);
      await x11().mouseUp();
      const dropped = await waitFor(async () => {
        const state = await probe.controller();
        return state.mode !== 'drag' ? state : undefined;
      }, 'the release seen');
      // Decided at the release from the share on screen then (under 60 %, as waited for above); the share read
      // afterwards follows the body turning back to the front while it falls, so it is not asked again here.
      expect(dropped.recovering).toBe(true);
      // The share on screen at the landing's end is read from the silhouette of that moment, with the body still
      // turning back to the front; where it shows enough the pet stands, and standing there facing the front it
      // walks back as soon as it shows too little. Where the carry's turn left the window further inside, the
      // front view can show enough, and then no walk is due. Either way it ends at rest facing the front with
      // enough of it on screen.
      const modes = await modesUntilIdle(
        60_000,
        (state, scene) => !state.recovering && state.visibleFraction >= 0.6 && Math.abs(scene.rootRotation[1]) < 0.01,
      );
      const entered = await app.pet.evaluate<string[]>('(delete window.desktopWorld.transition, window.__modes)');
      console.log(`after the let-go: ${modes.join(' → ')} (modes entered: ${entered.join(' → ')})`);
      expect(entered.indexOf('land')).toBeGreaterThanOrEqual(0);
      const back = await probe.controller();
      expect(back.feet).toBeCloseTo(FLOOR, 0);
      const window = await probe.window();
      if (entered.includes('walk')) {
        expect(entered.indexOf('walk')).toBeGreaterThan(entered.indexOf('land'));
        expect(Math.sign(window.x - dropped.x)).toBe(inward);
      } else {
        expect(Math.abs(window.x - dropped.x)).toBeLessThanOrEqual(1);
      }
      expect(Math.abs(window.x - Math.round(back.x))).toBeLessThanOrEqual(1);
    });
  });
});
