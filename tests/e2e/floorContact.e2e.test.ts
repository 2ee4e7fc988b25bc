/**
 * The soles on the line the pet stands on, at every size, as the screen shows them: on the work area's bottom
 * with a bottom panel and with a top bar only (the window's empty strip under the soles then hangs past the
 * screen's bottom edge), and on an xterm's top edge; under openbox and icewm, 1x to 5x on a 1080-pixel screen
 * and 1600 on one tall enough for it. A size whose window is taller than the work area is drawn at the largest
 * size that fits. Screenshots of each size are left in /tmp.
 */
import { execFileSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PanelDriver } from './support/panelDriver';
import { PetProbe } from './support/petProbe';
import { soleContact } from './support/soleContact';
import { PANEL_HEIGHT, startVirtualDesktop, type PanelEdge, type ScreenSize, type VirtualDesktop, type WindowManager } from './support/virtualDesktop';
import { waitFor, type Xterm } from './support/x11';

const SHOTS = process.env.FLOOR_SHOTS ?? '/tmp/mossle-floor';
/** Large enough for 5x (800 × 978) to fit the work area. */
const FULL_HD = { width: 1920, height: 1080 } as const;
/** 1x to 5x; the sixth, 1600, does not fit there and is drawn at 5x. */
const UP_TO_5X = [160, 320, 480, 640, 800] as const;
/** Where the xterm stands while the pet stands on the floor: out of the way, higher up. */
const XTERM_AWAY_Y = 200;

interface FloorDesktop {
  name: string;
  windowManager: WindowManager;
  panelEdge: PanelEdge;
  screen: ScreenSize;
  sizes: readonly number[];
  /** The xterm's width in characters: wide enough for the pet's boots between its centred title and its buttons. */
  xtermColumns: number;
}

const desktops: FloorDesktop[] = [
  { name: 'openbox with a bottom panel', windowManager: 'openbox', panelEdge: 'bottom', screen: FULL_HD, sizes: UP_TO_5X, xtermColumns: 200 },
  { name: 'openbox with a top bar only', windowManager: 'openbox', panelEdge: 'top', screen: FULL_HD, sizes: UP_TO_5X, xtermColumns: 200 },
  { name: 'icewm with a bottom panel', windowManager: 'icewm', panelEdge: 'bottom', screen: FULL_HD, sizes: UP_TO_5X, xtermColumns: 200 },
  // 1600 × 1956 fits a 2070-pixel-high work area.
  { name: 'openbox on a screen tall enough for 1600', windowManager: 'openbox', panelEdge: 'bottom', screen: { width: 2000, height: 2100 }, sizes: [1600], xtermColumns: 260 },
];

describe.each(desktops)('$name', ({ name, windowManager, panelEdge, screen: SCREEN, sizes, xtermColumns }) => {
  /** The xterm to stand on, low enough for the largest size to stand on it with its head on screen. */
  const XTERM = { x: 100, y: SCREEN.height - 120, columns: xtermColumns, rows: 6 } as const;
  const floor = panelEdge === 'bottom' ? SCREEN.height - PANEL_HEIGHT : SCREEN.height;
  const workArea = panelEdge === 'bottom' ? { y: 0, height: SCREEN.height - PANEL_HEIGHT } : { y: PANEL_HEIGHT, height: SCREEN.height - PANEL_HEIGHT };
  const tag = name.replace(/ /g, '-');
  let desktop: VirtualDesktop;
  let app: MossleApp;
  let probe: PetProbe;
  let xterm: Xterm;

  beforeAll(async () => {
    mkdirSync(SHOTS, { recursive: true });
    desktop = await startVirtualDesktop({ windowManager, panelEdge, screen: SCREEN });
    xterm = await desktop.x11.openXterm('t', XTERM.x, XTERM.y, XTERM.columns, XTERM.rows);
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

  async function resize(width: number, drawnWidth = width): Promise<void> {
    const answer = await app.panel.invoke('pet_command', { command: { type: 'size', width } });
    expect(answer.ok).toBe(true);
    await waitFor(async () => ((await probe.window()).width === drawnWidth ? true : undefined), `pet window ${drawnWidth} wide`);
    await waitFor(async () => ((await app.pet.evaluate<number>('window.desktopWorld.width')) === drawnWidth ? true : undefined), `controller ${drawnWidth} wide`);
  }

  /** Lets the pet go with its feet a little above the line at y, its middle at x; waits until it stands there. */
  async function standOn(middleX: number, line: number, ground: string): Promise<void> {
    await app.pet.evaluate(`(() => {
      const world = window.desktopWorld;
      world.beginDrag();
      world.dragTo(${middleX} - world.width / 2, ${line} - world.footOffset - 12);
      world.drop();
      return true;
    })()`);
    const state = await probe.settled(`standing on ${ground}`);
    expect(state.ground?.id).toBe(ground);
    expect(state.feet).toBeCloseTo(line, 6);
    // The window is where the controller holds it, and the page has drawn the pose there.
    await waitFor(async () => ((await probe.window()).y === Math.round(state.y) ? true : undefined), 'the window at its place');
    await probe.holdStill();
  }

  async function gapTo(line: number, backgroundX: (pet: { x: number; width: number }) => number): Promise<number> {
    const pet = await probe.window();
    const reading = await soleContact(desktop.x11, SCREEN, pet, line, backgroundX(pet));
    return reading.gap;
  }

  test.each(sizes)('at width %i the soles touch the floor and an xterm top within one pixel', async (width) => {
    await resize(width);
    try {
      // The work area's bottom: the desktop behind, left of the character, is the same grey above and below it.
      await xterm.moveTo(XTERM.x, XTERM_AWAY_Y);
      await standOn(SCREEN.width / 2, floor, 'floor:0');
      const floorGap = await waitFor(async () => {
        const gap = await gapTo(floor, (pet) => Math.round(pet.x + 0.1 * pet.width));
        return Math.abs(gap) <= 1 ? gap : undefined;
      }, `the soles on the floor at ${floor}`, 20_000).catch(async (error) => {
        await desktop.x11.screenshot(`${SHOTS}/${tag}-${width}-floor-failed.png`);
        throw new Error(`${error.message}: gap ${await gapTo(floor, (pet) => Math.round(pet.x + 0.1 * pet.width))} px`);
      });
      await desktop.x11.screenshot(`${SHOTS}/${tag}-${width}-floor.png`);
      await probe.holdStill(false);

      // The xterm's top edge: the title bar behind the boots is read at a column of its own left of them.
      await xterm.moveTo(XTERM.x, XTERM.y);
      const top = (await xterm.frame()).y;
      await waitFor(
        () => app.pet.evaluate<boolean>(`window.desktopWorld.windows.some((w) => w.id === 'x11-${xterm.id}' && w.y === ${top})`).then((known) => known || undefined),
        'the xterm where it is now in the pet’s window list',
      );
      // The pet's middle right of the centred title, left of the buttons.
      const frame = await xterm.frame();
      const middle = Math.round(frame.x + 0.75 * frame.width);
      await standOn(middle, top, `window:x11-${xterm.id}`);
      const background = () => middle - 40 - Math.round(0.2 * width);
      const windowGap = await waitFor(async () => {
        const gap = await gapTo(top, background);
        return Math.abs(gap) <= 1 ? gap : undefined;
      }, `the soles on the xterm's top at ${top}`, 20_000).catch(async (error) => {
        await desktop.x11.screenshot(`${SHOTS}/${tag}-${width}-xterm-failed.png`);
        throw new Error(`${error.message}: gap ${await gapTo(top, background)} px`);
      });
      const pet = await probe.window();
      const file = `${SHOTS}/${tag}-${width}-xterm.png`;
      await desktop.x11.screenshot(file);
      const crop = { x: Math.max(0, pet.x), y: Math.max(0, pet.y), width: Math.min(pet.width, SCREEN.width - Math.max(0, pet.x)), height: top + 20 - Math.max(0, pet.y) };
      execFileSync('convert', [file, '-crop', `${crop.width}x${crop.height}+${crop.x}+${crop.y}`, '+repage', `${SHOTS}/${tag}-${width}-on-xterm.png`]);
      console.log(`${name}, width ${width}: the soles ${floorGap} px above the floor, ${windowGap} px above the xterm's top`);
    } finally {
      await probe.holdStill(false);
    }
  });

  test.runIf(panelEdge === 'bottom' && sizes.includes(800))('the empty strip under the soles, over the panel, lets a click through to the tray icon under it', async () => {
    await resize(800);
    const icon = await waitFor(async () => {
      const windows = await desktop.x11.windowTree();
      return windows.find((w) => w.name === 'Mossle' && w.width >= 16 && w.y >= floor);
    }, 'tray icon in the panel');
    const point = { x: icon.x + Math.floor(icon.width / 2), y: icon.y + Math.floor(icon.height / 2) };
    // Standing on the floor with its window's lower part over the tray icon.
    await standOn(point.x - 200, floor, 'floor:0');
    const pet = await probe.window();
    expect(point.x).toBeGreaterThan(pet.x);
    expect(point.y).toBeLessThan(pet.y + pet.height);
    try {
      await probe.pointAt(point);
      const ours = async () => (await desktop.x11.exec('xdotool', ['search', '--onlyvisible', '--class', 'mossle']).catch(() => '')).trim().split('\n').filter(Boolean);
      const before = new Set(await ours());
      await desktop.x11.click(point.x, point.y);
      await waitFor(async () => ((await ours()).some((id) => !before.has(id)) ? true : undefined), 'the tray menu open');
      await desktop.x11.screenshot(`${SHOTS}/${tag}-tray-under-the-strip.png`);
      await desktop.x11.key('Escape');
    } finally {
      await probe.holdStill(false);
    }
  });

  test.runIf(!sizes.includes(1600))('the largest size is drawn at the largest size that fits the work area, the menu marking the one chosen', async () => {
    await resize(1600, 800);
    await standOn(SCREEN.width / 2, floor, 'floor:0');
    const pet = await probe.window();
    expect(pet.height).toBe(978);
    expect(pet.height).toBeLessThanOrEqual(workArea.height);
    // Head to soles on screen, inside the work area.
    expect(pet.y).toBeGreaterThanOrEqual(workArea.y);
    expect(Math.round(pet.y + 0.9375 * pet.height)).toBeLessThanOrEqual(workArea.y + workArea.height);
    // The menu marks the size chosen, not the one drawn.
    const menu = new PanelDriver(desktop, app);
    await menu.marked('[data-width="1600"]');
    expect(await menu.isMarked('[data-width="800"]')).toBe(false);
    await desktop.x11.screenshot(`${SHOTS}/${tag}-1600.png`);
    await probe.holdStill(false);
  });
});
