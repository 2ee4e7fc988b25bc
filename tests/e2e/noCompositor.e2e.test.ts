/**
 * The pet and its menu on a desktop without a compositing manager, where a translucent window is black wherever
 * it is transparent: the host cuts both windows to what their pages draw (the character's opaque pixels at full
 * resolution; the menu card and its open submenu), and follows a compositing manager that starts and ends while
 * the pet runs.
 */
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle, type MossleApp } from './support/mossleApp';
import { PanelDriver } from './support/panelDriver';
import { PetProbe } from './support/petProbe';
import { PANEL_HEIGHT, SCREEN, startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor, type WindowRect } from './support/x11';

const FLOOR = SCREEN.height - PANEL_HEIGHT;
const SHOTS = process.env.PANEL_SHOTS ?? '/tmp/mossle-panel-shots';
/** The desktop's own colour, so that every pixel shows whether it comes from the desktop or from a window. */
const DESKTOP = [58, 110, 165] as const;

let desktop: VirtualDesktop;
let app: MossleApp;
let probe: PetProbe;
let menu: PanelDriver;
let compositor: ChildProcess | null = null;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  desktop = await startVirtualDesktop({ compositor: false });
  await desktop.x11.exec('xsetroot', ['-solid', '#3a6ea5']);
  app = await launchMossle(desktop);
  probe = new PetProbe(desktop, app);
  menu = new PanelDriver(desktop, app);
  await probe.shown();
});

afterAll(async () => {
  compositor?.kill('SIGTERM');
  await app?.stop({ removeData: true });
  await desktop?.stop();
});

type Rect4 = [number, number, number, number];

const covers = (rects: Rect4[], x: number, y: number) => rects.some(([rx, ry, w, h]) => rx <= x && x < rx + w && ry <= y && y < ry + h);
/** Whether two lists of rectangles cover the same pixels (the server keeps a region in bands of its own making). */
function sameRegion(a: Rect4[], b: Rect4[]): boolean {
  const extent = (rects: Rect4[]) => rects.reduce(([w, h], [x, y, rw, rh]) => [Math.max(w, x + rw), Math.max(h, y + rh)], [0, 0]);
  const [width, height] = extent([...a, ...b]);
  const raster = (rects: Rect4[]) => {
    const pixels = new Uint8Array(width * height);
    for (const [x, y, w, h] of rects) for (let row = y; row < y + h; row++) pixels.fill(1, row * width + x, row * width + x + w);
    return pixels;
  };
  const [ra, rb] = [raster(a), raster(b)];
  return ra.every((value, i) => value === rb[i]);
}
const whole = (rects: Rect4[], width: number, height: number) => rects.length === 1 && rects[0].join() === `0,0,${width},${height}`;

/** The shape the pet page sent last, once the X server has that very region as the pet window's bounding shape. */
async function petShapeApplied(): Promise<Rect4[]> {
  return waitFor(async () => {
    const sent = await app.pet.evaluate<number[] | null>('window.petDrawnShape?.rects ?? null');
    if (!sent || sent.length === 0) return undefined;
    const page: Rect4[] = [];
    for (let i = 0; i < sent.length; i += 4) page.push(sent.slice(i, i + 4) as Rect4);
    const { bounding } = await desktop.x11.shapes(app.petWindow);
    return sameRegion(bounding, page) ? page : undefined;
  }, 'the drawn shape on the pet window', 60_000);
}

/** Counts the pixels of a window's on-screen rectangle (above the task bar) by what shows there. */
async function screenOf(window: WindowRect, region: Rect4[]) {
  const rect = { x: window.x, y: window.y, width: window.width, height: Math.min(window.height, FLOOR - window.y) };
  const pixels = await desktop.x11.pixels(rect);
  const counts = { insideDesktop: 0, inside: 0, outsideNotDesktop: 0, outside: 0, black: 0 };
  for (let y = 0; y < rect.height; y++) {
    for (let x = 0; x < rect.width; x++) {
      const i = (y * rect.width + x) * 3;
      const isDesktop = pixels[i] === DESKTOP[0] && pixels[i + 1] === DESKTOP[1] && pixels[i + 2] === DESKTOP[2];
      if (pixels[i] + pixels[i + 1] + pixels[i + 2] === 0) counts.black++;
      if (covers(region, x, y)) {
        counts.inside++;
        if (isDesktop) counts.insideDesktop++;
      } else {
        counts.outside++;
        if (!isDesktop) counts.outsideNotDesktop++;
      }
    }
  }
  return counts;
}

describe('without a compositing manager', () => {
  test('the pet window shows the drawn character and, around it, the desktop: nothing of its black background', async () => {
    await probe.settled();
    await probe.holdStill(); // the picture and its shape stay as they are while the screen is read
    const region = await petShapeApplied();
    const window = await probe.window();
    const counts = await waitFor(async () => {
      const c = await screenOf(window, region);
      return c.outsideNotDesktop === 0 ? c : undefined;
    }, 'the desktop all around the character');
    await desktop.x11.screenshot(join(SHOTS, 'e2e-no-compositor-pet.png'));
    // The shape is the character: inside it no pixel of the desktop, outside it nothing of the window.
    expect(counts.insideDesktop).toBe(0);
    expect(counts.black, 'black pixels: the transparent window showing').toBeLessThan(counts.inside / 200);
    // It is the character's own outline, at full resolution: most of its silhouette cells, far from the whole window.
    const cells = await probe.maskCells();
    const cellArea = (window.width / 40) * (window.height / 56);
    expect(counts.inside).toBeGreaterThan(cells.size * cellArea * 0.5);
    expect(counts.inside).toBeLessThan(cells.size * cellArea * 1.1);
    expect(region.length, 'one rectangle per run of pixels, not per cell').toBeGreaterThan(56);
    await probe.holdStill(false);
  });

  test('the menu panel is cut to its card and open submenu', async () => {
    await menu.openAt(300, 200);
    await menu.cardCornerAt(300, 200);
    await menu.hoverRow('sizes');
    const panel = await menu.info();
    const card = (await menu.screenRect('.menu-list'))!;
    const submenu = (await menu.screenRect('#sizes'))!;
    const inside = (r: { left: number; top: number; right: number; bottom: number }, inset: number): [number, number][] => [
      [r.left + inset, r.top + inset],
      [r.right - inset - 1, r.bottom - inset - 1],
      [(r.left + r.right) / 2, (r.top + r.bottom) / 2],
    ];
    const bounding = await waitFor(async () => {
      const { bounding: b } = await desktop.x11.shapes(app.panelWindow);
      const at = ([x, y]: [number, number]) => covers(b, Math.round(x - panel.x), Math.round(y - panel.y));
      return !whole(b, panel.width, panel.height) && [...inside(card, 10), ...inside(submenu, 10)].every(at) ? b : undefined;
    }, 'the panel cut to its card and submenu');
    const counts = await waitFor(async () => {
      const c = await screenOf(panel, bounding);
      return c.outsideNotDesktop === 0 ? c : undefined;
    }, 'the desktop around the menu');
    await menu.submenuScreenshot('sizes', join(SHOTS, 'e2e-no-compositor-menu.png'));
    expect(counts.insideDesktop).toBe(0);
    expect(counts.outside).toBeGreaterThan(panel.width * panel.height * 0.3);
    await desktop.x11.key('Escape');
    await menu.hidden();
  });

  test('the note at the pet is part of its shape', async () => {
    const answer = await app.panel.invoke('pet_command', { command: { type: 'follow', mode: 'camera' } });
    expect(answer.ok).toBe(true);
    const note = await waitFor(
      () =>
        app.pet.evaluate<{ left: number; top: number; right: number; bottom: number; text: string } | null>(`(() => {
          const n = document.getElementById('pet-note');
          if (!n || n.hidden) return null;
          const r = n.getBoundingClientRect();
          return { left: r.left * devicePixelRatio, top: r.top * devicePixelRatio, right: r.right * devicePixelRatio, bottom: r.bottom * devicePixelRatio, text: n.textContent };
        })()`).then((n) => n ?? undefined),
      'the camera failure noted at the pet',
    );
    expect(note.text).not.toBe('');
    await waitFor(async () => {
      const { bounding } = await desktop.x11.shapes(app.petWindow);
      const middle = [Math.round((note.left + note.right) / 2), Math.round((note.top + note.bottom) / 2)];
      return covers(bounding, middle[0], middle[1]) && covers(bounding, Math.ceil(note.left) + 1, Math.ceil(note.top) + 1) ? true : undefined;
    }, 'the note inside the pet window shape');
    const window = await probe.window();
    await waitFor(async () => {
      const pixel = await menu.pixel(Math.round(window.x + note.left + 3), Math.round(window.y + (note.top + note.bottom) / 2));
      return pixel === '255,255,255' ? true : undefined;
    }, 'the note drawn white on the screen');
    await desktop.x11.screenshot(join(SHOTS, 'e2e-no-compositor-note.png'));
    expect((await app.panel.invoke('pet_command', { command: { type: 'follow', mode: 'off' } })).ok).toBe(true);
    await waitFor(() => app.pet.evaluate<boolean>("document.getElementById('pet-note').hidden").then((hidden) => hidden || undefined), 'the note gone');
  });

  test('a compositing manager started while the pet runs makes the windows whole and translucent again; its end cuts them again', async () => {
    await probe.holdStill(); // the shape the page sends stays the same while it is compared with the server's
    compositor = spawn('xcompmgr', [], { env: desktop.x11.env, stdio: 'ignore' });
    const window = await probe.window();
    await waitFor(async () => {
      const { bounding } = await desktop.x11.shapes(app.petWindow);
      return whole(bounding, window.width, window.height) ? true : undefined;
    }, 'the pet window whole again');
    expect(await app.pet.evaluate('window.desktopPet.drawnShape.wanted()')).toBe(false);
    await menu.openAt(300, 200);
    const panel = await menu.info();
    const shapes = await waitFor(async () => {
      const s = await desktop.x11.shapes(app.panelWindow);
      return whole(s.bounding, panel.width, panel.height) && !whole(s.input, panel.width, panel.height) ? s : undefined;
    }, 'the panel drawn whole, catching the mouse only on its card');
    expect(shapes.input.length).toBeGreaterThan(0);
    await desktop.x11.screenshot(join(SHOTS, 'e2e-compositor-started.png'));
    await desktop.x11.key('Escape');
    await menu.hidden();

    compositor.kill('SIGTERM');
    compositor = null;
    const region = await petShapeApplied();
    expect(whole(region, window.width, window.height)).toBe(false);
    await desktop.x11.screenshot(join(SHOTS, 'e2e-compositor-ended.png'));
    await probe.holdStill(false);
  });
});
