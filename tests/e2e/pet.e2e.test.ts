/**
 * The living pet on a real X desktop: it appears, drops onto the floor above the panel strip, stands on
 * another application's window, rides it when it moves, falls when it closes, plays actions asked for by
 * the menu panel, and keeps its settings across a restart.
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PANEL_HEIGHT, SCREEN, startVirtualDesktop, WINDOW_MANAGERS, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor, type Xterm } from './support/x11';

const FLOOR = SCREEN.height - PANEL_HEIGHT;

interface ControllerState {
  mode: string;
  x: number;
  y: number;
  feet: number;
  ground: { id: string; kind: string; y: number } | null;
  gravityEnabled: boolean;
}

let desktop: VirtualDesktop;
let app: MossleApp;
let launchedAt = 0;
const xterms: Xterm[] = [];

const controller = () => app.pet.evaluate<ControllerState>('window.desktopWorld.snapshot()');
const scene = () => app.pet.evaluate<{ mode: string; clip: string | null }>('window.petDebug.getState()');

/** Waits until the controller stands (idle) on a line at `y`, and returns its state. */
function standingOn(y: number, what: string, timeoutMs = 20_000): Promise<ControllerState> {
  return waitFor(async () => {
    const state = await controller();
    return state.mode === 'idle' && state.ground && Math.abs(state.feet - y) < 0.5 ? state : undefined;
  }, what, timeoutMs);
}

async function petCommand(command: Record<string, unknown>): Promise<void> {
  const answer = await app.panel.invoke('pet_command', { command });
  expect(answer.ok).toBe(true);
}

describe.each(WINDOW_MANAGERS)('under %s', (windowManager) => {
  beforeAll(async () => {
    desktop = await startVirtualDesktop({ windowManager });
    launchedAt = Date.now();
    app = await launchMossle(desktop);
  });

  afterAll(async () => {
    for (const x of xterms.splice(0)) x.close();
    await app?.stop({ removeData: true });
    await desktop?.stop();
  });

  describe('the pet on the desktop', () => {
    test('appears and lands with its feet on the work area floor, above the panel strip', async () => {
      const shown = await waitFor(async () => {
        const info = await desktop.x11.windowInfo(app.petWindow);
        return info.mapState === 'IsViewable' ? info : undefined;
      }, 'pet window shown', 60_000);
      console.log(`start-up to a visible pet window: ${Date.now() - launchedAt} ms`);
      expect(shown).toMatchObject({ width: 320, height: 391 });

      const state = await standingOn(FLOOR, 'standing on the floor', 30_000);
      expect(state.ground!.kind).toBe('floor');
      // The window sits where the controller holds it: feet 93.75 % down the window.
      const info = await desktop.x11.windowInfo(app.petWindow);
      expect(info.y).toBe(Math.round(FLOOR - 0.9375 * 391));
      expect(await app.pet.evaluate('document.documentElement.classList.contains("desktop-pet")')).toBe(true);
      expect((await scene()).mode).toBe('breath');
      await desktop.x11.screenshot(`/tmp/mossle-pet-floor-${windowManager}.png`);
    });

    test('dropped above an xterm it lands on its top edge, rides it up and falls when it closes', async () => {
      const before = await controller();
      const xterm = await desktop.x11.openXterm('pet-stand', Math.round(before.x) - 40, 420, 60, 12);
      xterms.push(xterm);
      const top = (await xterm.frame()).y;
      await waitFor(
        () => app.pet.evaluate<boolean>(`window.desktopWorld.windows.some((w) => w.id === 'x11-${xterm.id}')`).then((known) => known || undefined),
        'the xterm in the pet window list',
      );

      // Lift the pet 150 pixels above the xterm's top and let go, as a drag would.
      await app.pet.evaluate(`(() => {
        const world = window.desktopWorld;
        const s = world.snapshot();
        world.beginDrag();
        world.dragTo(s.x, ${top} - 150 - (s.feet - s.y));
        world.drop();
        return true;
      })()`);
      const landed = await standingOn(top, 'standing on the xterm');
      expect(landed.ground!.kind).toBe('window');
      expect(Math.abs((await desktop.x11.windowInfo(app.petWindow)).y - Math.round(landed.y))).toBeLessThanOrEqual(1);
      await desktop.x11.screenshot(`/tmp/mossle-pet-on-xterm-${windowManager}.png`);

      await xterm.moveTo((await xterm.frame()).x, top - 30);
      const carried = await standingOn(top - 30, 'carried up 30 pixels with the xterm', 10_000);
      expect(carried.ground!.kind).toBe('window');

      xterm.close();
      await standingOn(FLOOR, 'fallen back to the floor', 15_000);
    });

    test('an action asked for by the panel plays and the pet returns to breathing', async () => {
      await petCommand({ type: 'action', action: 'jump' });
      await waitFor(async () => ((await scene()).mode === 'jump' ? true : undefined), 'jumping');
      const jumping = await scene();
      expect(jumping.clip).toBe('Jump_Loop');
      await waitFor(async () => ((await scene()).mode === 'breath' ? true : undefined), 'breathing again', 40_000);
      expect((await controller()).feet).toBeCloseTo(FLOOR, 0);
    });

    test('the saved settings survive a restart', async () => {
      await petCommand({ type: 'gravity', enabled: false });
      await petCommand({ type: 'size', width: 480 });
      await waitFor(async () => ((await desktop.x11.windowInfo(app.petWindow)).width === 480 ? true : undefined), 'resized');
      // The page saves after the size change has gone through; quit only once it has.
      await waitFor(async () => {
        const saved = await app.pet.evaluate<string | null>(`localStorage.getItem('pet-settings-v1')`);
        const settings = saved ? JSON.parse(saved) : {};
        return settings.width === 480 && settings.gravityEnabled === false ? true : undefined;
      }, 'settings saved');
      const dataDir = app.dataDir;
      app.panel.invoke('quit').catch(() => undefined);
      await new Promise((resolve) => (app.process.exitCode !== null ? resolve(null) : app.process.on('exit', resolve)));

      app = await launchMossle(desktop, { dataDir });
      await waitFor(async () => ((await desktop.x11.windowInfo(app.petWindow)).mapState === 'IsViewable' ? true : undefined),
        'shown again', 60_000);
      const info = await desktop.x11.windowInfo(app.petWindow);
      expect(info.width).toBe(480);
      expect((await controller()).gravityEnabled).toBe(false);
    });
  });
});
