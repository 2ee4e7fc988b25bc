/**
 * Picking up and carrying the character in headless Chromium: in the preview the page's own mouse lifts,
 * carries, swings and drops it; in desktop mode (with a stand-in for the page bridge) the scene talks to the
 * bridge, sends its silhouette and opens the menu.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { usePagesInChromium } from '../../../../tests/browser/support/pagesInChromium';
import { fakeBridge } from './bridgeStandIn';

const SHOTS = process.env.SCENE_SHOTS ?? '/tmp/mossle-scene-shots';
/** How far each sweep of the carry goes, pixels: the same distance whatever the size of its moves. */
const SWEEP_PIXELS = 288;

const pages = usePagesInChromium();

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

interface SceneState {
  mode: string;
  time: number;
  lift: number;
  dragging: boolean;
  gestureId: number | null;
  dragTurnTarget: number;
  webReturnX: number | null;
  root: number[];
  rootRotation: number[];
  cameraPosition: number[];
  liftPhysics: { roll: number; legRoll: number; weight: number; velocity: [number, number] };
  grip: { x: number; y: number; clientX: number; clientY: number } | null;
  characterProjection: { samples: number; points: number; sampledVertices: number; costMs: number; peakCostMs: number; bits: string | null } | null;
}

interface Point {
  x: number;
  y: number;
}

const state = (page: Page) => page.evaluate(() => (window as unknown as { petDebug: { getState(): SceneState } }).petDebug.getState());

/** The scene state once `accept` holds for it. */
async function stateWhen(page: Page, accept: (state: SceneState) => boolean): Promise<SceneState> {
  let last: SceneState | undefined;
  await expect.poll(async () => accept((last = await state(page)))).toBe(true);
  return last!;
}

/** The model is set up and a frame has posed it. */
async function ready(page: Page): Promise<void> {
  await page.waitForFunction(() => (window as unknown as { petReady?: boolean }).petReady === true, null, { timeout: 60_000 });
  await expect.poll(async () => (await state(page)).time).toBeGreaterThan(0);
}

/** A point on the character's body (below the grip point, on the torso), found with the scene's own pick. */
async function bodyPoint(page: Page): Promise<Point> {
  const point = await page.evaluate(() => {
    const debug = (window as unknown as {
      petDebug: { gripScreenPoint(): { clientX: number; clientY: number }; pickCharacter(p: { clientX: number; clientY: number }): { mesh: string; head: boolean } | null };
    }).petDebug;
    const grip = debug.gripScreenPoint();
    for (let dy = 20; dy < 200; dy += 4) {
      const candidate = { clientX: grip.clientX, clientY: grip.clientY + dy };
      const hit = debug.pickCharacter(candidate);
      if (hit && !hit.head) return { x: candidate.clientX, y: candidate.clientY };
    }
    return null;
  });
  expect(point).not.toBeNull();
  return point!;
}

/** A point of the canvas well away from the character. */
async function emptyPoint(page: Page): Promise<Point> {
  const point = await page.evaluate(() => {
    const debug = (window as unknown as { petDebug: { pickCharacter(p: { clientX: number; clientY: number }): unknown } }).petDebug;
    const canvas = document.querySelector('canvas')!.getBoundingClientRect();
    const candidate = { clientX: canvas.left + 15, clientY: canvas.top + 15 };
    return debug.pickCharacter(candidate) === null ? { x: candidate.clientX, y: candidate.clientY } : null;
  });
  expect(point).not.toBeNull();
  return point!;
}

describe('carrying the character in the preview', () => {
  it('a press within 5 pixels is a click: no lift, the character keeps its place', async () => {
    const page = await pages.browser.newPage({ viewport: { width: 900, height: 700 } });
    await page.goto(`${pages.url}/pet.html`);
    await ready(page);
    const start = await state(page);
    const body = await bodyPoint(page);
    await page.mouse.move(body.x, body.y);
    await page.mouse.down();
    await page.mouse.move(body.x + 5, body.y);
    await page.waitForTimeout(150);
    const pressed = await state(page);
    expect(pressed.gestureId).toBe(1);
    expect(pressed.dragging).toBe(false);
    expect(pressed.mode).toBe('breath');
    await page.mouse.up();
    await page.waitForTimeout(150);
    const after = await state(page);
    expect(after.gestureId).toBeNull();
    expect(after.mode).toBe('breath');
    expect(after.root[0]).toBe(start.root[0]);
    expect(after.lift).toBe(0);
    await page.close();
  });

  it('lifts at 6 pixels, carries the grip point under the pointer, swings and turns, drops and walks back', async () => {
    const page = await pages.browser.newPage({ viewport: { width: 900, height: 700 } });
    await page.goto(`${pages.url}/pet.html`);
    await ready(page);
    const body = await bodyPoint(page);
    await page.mouse.move(body.x, body.y);
    await page.mouse.down();
    await page.mouse.move(body.x + 6, body.y);
    const lifted = await state(page);
    expect(lifted.dragging).toBe(true);
    expect(lifted.mode).toBe('lift');
    expect(lifted.dragTurnTarget).toBeCloseTo(-Math.PI / 4, 12);

    // Carry it up and to the right, fast enough to swing it. The page records the swing every frame, so
    // reading it does not slow the motion down (pointer samples 200 ms apart would reset the velocity).
    await page.evaluate(() => {
      const w = window as unknown as { swingSeen: { roll: number; legRoll: number }; petDebug: { getState(): any } };
      w.swingSeen = { roll: 0, legRoll: 0 };
      const watch = () => {
        const { roll, legRoll } = w.petDebug.getState().liftPhysics;
        w.swingSeen = { roll: Math.min(w.swingSeen.roll, roll), legRoll: Math.min(w.swingSeen.legRoll, legRoll) };
        requestAnimationFrame(watch);
      };
      requestAnimationFrame(watch);
    });
    const swing = () => page.evaluate(() => (window as unknown as { swingSeen: { roll: number; legRoll: number } }).swingSeen);
    let pointer = { x: body.x + 6, y: body.y };
    /** About 288 pixels in moves of `dx` pixels, rising while going right. */
    const sweep = async (dx: number, shoot = false) => {
      const moves = Math.round(SWEEP_PIXELS / Math.abs(dx));
      for (let i = 0; i < moves; i++) {
        pointer = { x: pointer.x + dx, y: pointer.y - Math.sign(dx) * 2 };
        await page.mouse.move(pointer.x, pointer.y);
        if (shoot && i === 15) await page.screenshot({ path: join(SHOTS, 'carry-preview-swing.png') });
      }
    };
    // The swing follows the pointer's speed, and a busy machine delivers the moves slowly: the carry goes back
    // and sweeps right again, in fewer and longer moves each time, until a clear swing is seen.
    await sweep(12, true);
    for (let sweeps = 1; sweeps < 6; sweeps++) {
      const seen = await expect.poll(async () => (await swing()).roll, { timeout: 1000 }).toBeLessThan(-0.01).then(() => true, () => false);
      if (seen) break;
      const dx = Math.min(12 * 2 ** sweeps, 48);
      await sweep(-dx);
      await sweep(dx);
    }
    // Moving right rolls the body to negative z, and the legs swing further.
    expect((await swing()).roll).toBeLessThan(-0.01);
    await expect.poll(async () => (await swing()).legRoll).toBeLessThan((await swing()).roll);
    // The grip point comes under the pointer and the body turns against the drag.
    const held = await stateWhen(page, (s) => Math.hypot(s.grip!.clientX - pointer.x, s.grip!.clientY - pointer.y) < 1.5 && Math.abs(s.rootRotation[1] + Math.PI / 4) < 5e-4);
    expect(Math.abs(held.grip!.clientY - pointer.y)).toBeLessThan(1.5);
    expect(held.rootRotation[1]).toBeCloseTo(-Math.PI / 4, 3);

    // Now far to the right, outside the walking area, and let go.
    // Past the walking area's edge: half the view less a tenth of the model's width.
    const extent = await page.evaluate(() => {
      const width = (window as unknown as { modelInfo: { size: number[] } }).modelInfo.size[0];
      const canvas = document.querySelector('canvas')!;
      return (5.4 * canvas.clientWidth) / canvas.clientHeight / 2 - 0.1 * width;
    });
    await page.mouse.move(899, pointer.y, { steps: 8 });
    // Let go at once: held still at the view's edge the turned body settles back to just inside the walking area.
    const atEdge = await stateWhen(page, (s) => s.root[0] > extent);
    await page.mouse.up();
    const released = await state(page);
    await page.screenshot({ path: join(SHOTS, 'carry-preview-edge.png') });
    expect(released.mode).toBe('fall');
    expect(released.dragging).toBe(false);
    expect(released.webReturnX, JSON.stringify({ extent, atEdge: atEdge.root, released: released.root })).not.toBeNull();
    expect(released.webReturnX!).toBeLessThan(atEdge.root[0]);
    expect(released.lift).toBeCloseTo(atEdge.lift, 1); // it falls from where it was let go
    expect(released.lift).toBeGreaterThan(0.1);
    // It comes down, walks back to the edge of the walking area and stands.
    await expect.poll(async () => (await state(page)).mode).toBe('walk');
    const walking = await state(page);
    expect(walking.lift).toBeLessThan(0.015);
    expect(walking.rootRotation[1]).toBeLessThan(0); // heading left
    await expect.poll(async () => (await state(page)).mode).toBe('breath');
    const standing = await state(page);
    expect(standing.root[0]).toBeCloseTo(released.webReturnX!, 2);
    expect(standing.webReturnX).toBeNull();
    await page.close();
  });

  it('a press that misses the character turns the camera instead', async () => {
    const page = await pages.browser.newPage({ viewport: { width: 900, height: 700 } });
    await page.goto(`${pages.url}/pet.html`);
    await ready(page);
    const before = await state(page);
    const empty = await emptyPoint(page);
    await page.mouse.move(empty.x, empty.y);
    await page.mouse.down();
    await page.mouse.move(empty.x + 120, empty.y + 10, { steps: 6 });
    await page.mouse.up();
    const after = await stateWhen(page, (s) => Math.abs(s.cameraPosition[0] - before.cameraPosition[0]) > 0.01);
    expect(after.gestureId).toBeNull();
    expect(after.mode).toBe('breath');
    await page.close();
  });
});

type Calls = [string, any][];

/** The covered cells of a mask's `bits`. */
function maskCells(bits: string): number[] {
  const bytes = Buffer.from(bits, 'base64');
  const cells: number[] = [];
  for (let i = 0; i < 2240; i++) if (bytes[i >> 3] & (1 << (i & 7))) cells.push(i);
  return cells;
}

describe('carrying the character in desktop mode (bridge stand-in)', () => {
  it('sends its silhouette, drags through the bridge, clicks and opens the menu', async () => {
    const page = await pages.browser.newPage({ viewport: { width: 360, height: 440 } });
    page.on('pageerror', (error) => console.error('[page]', error.message));
    await page.addInitScript(fakeBridge);
    await page.goto(`${pages.url}/pet.html`);
    await ready(page);
    const calls = () => page.evaluate(() => (window as unknown as { bridgeCalls: Calls }).bridgeCalls);
    const named = async (name: string) => (await calls()).filter(([n]) => n === name).map(([, payload]) => payload);
    const emit = (name: string, payload: unknown) =>
      page.evaluate(([n, p]) => (window as unknown as { emitToScene(n: string, p: unknown): void }).emitToScene(n, p), [name, payload] as const);

    // The silhouette: sent once it is sampled, tight around the character.
    await expect.poll(async () => (await named('setCharacterProjection')).length).toBeGreaterThan(0);
    await page.waitForTimeout(500);
    // The last mask sent and the scene's read-out, taken together: breathing may change a cell at any sample.
    const { mask, projection } = await page.evaluate(() => {
      const w = window as unknown as { bridgeCalls: Calls; petDebug: { getState(): Record<string, unknown> } };
      const sent = w.bridgeCalls.filter(([n]) => n === 'setCharacterProjection').map(([, p]) => p);
      return {
        mask: sent.at(-1) as { columns: number; rows: number; bits: string },
        projection: w.petDebug.getState().characterProjection as { points: number; bits: string; costMs: number },
      };
    });
    expect(mask.columns).toBe(40);
    expect(mask.rows).toBe(56);
    const resting = maskCells(mask.bits);
    expect(resting.length).toBeGreaterThanOrEqual(20);
    expect(resting.length).toBeLessThan(0.4 * 2240);
    const body = await bodyPoint(page);
    expect(resting).toContain(Math.floor(body.y / (440 / 56)) * 40 + Math.floor(body.x / (360 / 40)));
    expect(resting).not.toContain(0);
    expect(projection.points).toBe(resting.length);
    expect(projection.bits).toBe(mask.bits);
    expect(projection.costMs).toBeGreaterThan(0);
    // Unchanged silhouettes are not sent again, until a viewport record.
    const sentBefore = (await named('setCharacterProjection')).length;
    await emit('viewport', { width: 360, height: 440, dpr: 1, displayId: 1 });
    await expect.poll(async () => (await named('setCharacterProjection')).length).toBeGreaterThan(sentBefore);

    // Hover reports follow the pointer over the character and off it.
    const empty = await emptyPoint(page);
    await page.mouse.move(body.x, body.y);
    await expect.poll(async () => (await named('hover')).at(-1)).toBe(true);
    await page.mouse.move(empty.x, empty.y);
    await expect.poll(async () => (await named('hover')).at(-1)).toBe(false);

    // A drag: the bridge lifts, turns, feeds pointer motion and releases; the scene sends the grip point.
    await page.mouse.move(body.x, body.y);
    await page.mouse.down();
    expect(await named('startDrag')).toEqual([1]);
    await page.mouse.move(body.x + 40, body.y); // the page's own motion lifts nothing in desktop mode
    expect((await state(page)).dragging).toBe(false);
    await emit('dragLift', { id: 7 });
    expect((await state(page)).dragging).toBe(false);
    await emit('dragLift', { id: 1 });
    const lifted = await state(page);
    expect(lifted.mode).toBe('lift');
    await expect.poll(async () => (await named('setDragAnchor')).length).toBeGreaterThan(0);
    // The lift height settles at 0.35 (frames are slow in a software renderer).
    await expect.poll(async () => (await state(page)).lift).toBeGreaterThan(0.349);
    // Read together: every frame moves the grip a little and re-sends it once it is 0.08 pixels off.
    const { anchor, grip } = await page.evaluate(() => {
      const w = window as unknown as { bridgeCalls: Calls; petDebug: { getState(): Record<string, unknown> } };
      const sent = w.bridgeCalls.filter(([n]) => n === 'setDragAnchor').map(([, p]) => p);
      return {
        anchor: sent.at(-1) as { id: number; x: number; y: number },
        grip: w.petDebug.getState().grip as { x: number; y: number },
      };
    });
    expect(anchor.id).toBe(1);
    expect(Math.hypot(anchor.x - grip.x, anchor.y - grip.y)).toBeLessThanOrEqual(0.08);
    expect((await state(page)).lift).toBeCloseTo(0.35, 2);
    await emit('dragDirection', { id: 1, direction: 1 });
    expect((await state(page)).dragTurnTarget).toBeCloseTo(-Math.PI / 4, 12);
    for (let i = 1; i <= 10; i++) await emit('dragPointer', { id: 1, x: 15 * i, y: 0, at: 1000 + 16 * i });
    await expect.poll(async () => (await state(page)).liftPhysics.roll).toBeLessThan(-0.01);
    // The silhouette follows the lifted character up.
    const top = (cells: number[]) => Math.min(...cells.map((i) => Math.floor(i / 40)));
    const liftedTop = async () => top(maskCells((await state(page)).characterProjection!.bits!));
    await expect.poll(async () => top(resting) - (await liftedTop())).toBeGreaterThanOrEqual(3);
    await page.screenshot({ path: join(SHOTS, 'carry-desktop-lifted.png'), omitBackground: true });
    await emit('dragEnd', { id: 1, reason: 'release' });
    expect(await named('endDrag')).toEqual([1]);
    expect((await state(page)).mode).toBe('fall');
    await page.mouse.up(); // the gesture has already ended: no second endDrag
    expect(await named('endDrag')).toEqual([1]);

    // A click: start and end with the same number, no lift.
    await emit('locomotion', { mode: 'idle', direction: 0, ground: 'floor', recovering: false });
    await page.mouse.move(body.x, body.y);
    await page.mouse.down();
    await page.mouse.up();
    expect(await named('startDrag')).toEqual([1, 2]);
    expect(await named('endDrag')).toEqual([1, 2]);
    expect((await state(page)).mode).toBe('breath');

    // The secondary button: the menu on the character, nothing on empty space; never the page's own menu.
    await page.evaluate(() => {
      (window as unknown as { menuPrevented: boolean[] }).menuPrevented = [];
      document.addEventListener('contextmenu', (event) => (window as unknown as { menuPrevented: boolean[] }).menuPrevented.push(event.defaultPrevented));
    });
    await page.mouse.click(empty.x, empty.y, { button: 'right' });
    expect(await named('showMenu')).toHaveLength(0);
    await page.mouse.click(body.x, body.y, { button: 'right' });
    expect(await named('showMenu')).toHaveLength(1);
    expect(await named('startDrag')).toEqual([1, 2]);
    expect(await page.evaluate(() => (window as unknown as { menuPrevented: boolean[] }).menuPrevented)).toEqual([true, true]);
    await page.close();
  });
});
