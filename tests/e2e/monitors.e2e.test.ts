/**
 * Two monitors side by side with the panel strip on the left one only: each display has its own work area,
 * so the pet stands on the strip's top edge on the left monitor and on the bottom of the right one (its
 * window's empty strip under the soles hanging past that monitor's bottom edge).
 */
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PANEL_HEIGHT, SCREEN, startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

const HALF = SCREEN.width / 2;

let desktop: VirtualDesktop;
let app: MossleApp;

beforeAll(async () => {
  desktop = await startVirtualDesktop({ monitors: [`left:${HALF}x${SCREEN.height}+0+0`, `right:${HALF}x${SCREEN.height}+${HALF}+0`], panelMonitor: 1 });
  app = await launchMossle(desktop);
});

afterAll(async () => {
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

interface ControllerState {
  mode: string;
  x: number;
  y: number;
  feet: number;
  ground: { id: string; kind: string; y: number } | null;
}

const controller = () => app.pet.evaluate<ControllerState>('window.desktopWorld.snapshot()');

function standingOn(y: number, what: string): Promise<ControllerState> {
  return waitFor(async () => {
    const state = await controller();
    return state.mode === 'idle' && state.ground && Math.abs(state.feet - y) < 0.5 ? state : undefined;
  }, what, 60_000);
}

describe('two monitors with a panel strip on one', () => {
  test('each display has its own work area', async () => {
    const snapshot = await app.panel.invoke('desktop_snapshot');
    expect(snapshot.value.displays).toEqual([
      { id: 0, bounds: { x: 0, y: 0, width: HALF, height: SCREEN.height }, workArea: { x: 0, y: 0, width: HALF, height: SCREEN.height - PANEL_HEIGHT }, scale: 1 },
      { id: 1, bounds: { x: HALF, y: 0, width: HALF, height: SCREEN.height }, workArea: { x: HALF, y: 0, width: HALF, height: SCREEN.height }, scale: 1 },
    ]);
  });

  test("the feet stand on the strip's top edge, and on the bottom of the monitor without one", async () => {
    const left = await standingOn(SCREEN.height - PANEL_HEIGHT, 'standing on the strip');
    expect(left.ground).toMatchObject({ id: 'floor:0', kind: 'floor' });
    await desktop.x11.screenshot('/tmp/mossle-two-monitors.png');

    // Carried over to the right monitor and let go there.
    await app.pet.evaluate(`(() => {
      const world = window.desktopWorld;
      world.beginDrag();
      world.dragTo(${HALF + 100}, 100);
      world.drop();
      return true;
    })()`);
    const right = await standingOn(SCREEN.height, 'standing on the right monitor');
    expect(right.ground).toMatchObject({ id: 'floor:1', kind: 'floor' });
    const window = await desktop.x11.windowInfo(app.petWindow);
    expect(window.y).toBe(Math.round(SCREEN.height - 0.9375 * 391));
    expect(window.y + window.height).toBeGreaterThan(SCREEN.height);
  });
});
