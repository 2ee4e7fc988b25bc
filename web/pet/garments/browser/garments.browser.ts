/**
 * The garments on the built pet page in headless Chromium, desktop mode (with a stand-in for the page bridge):
 * the shipped catalogue paints the character from the front, the back and the side; a fragment on a part's
 * centre plane takes the Back face's paint over the Front's; bad catalogues are painted or refused in
 * bounded time and the page keeps drawing.
 */
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { usePagesInChromium } from '../../../../tests/browser/support/pagesInChromium';
import { decodeScreenshot, patchColour, type Rgb } from '../../../../tests/browser/support/screenshotPixels';
import { fakeBridge } from '../../scene/browser/bridgeStandIn';

const SHOTS = process.env.SCENE_SHOTS ?? '/tmp/mossle-scene-shots';
const STAGE = { width: 360, height: 440 };
/** Desktop mode: 5.6 scene units fill the stage's height; the ground line lies at 0.9375 of it. */
const PIXELS_PER_UNIT = STAGE.height / 5.6;
const GROUND_Y = 0.9375 * STAGE.height;

const pages = usePagesInChromium();
/** One page for the whole file (starting one is slow with a software renderer); the tests run in order. */
let page: Page;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  page = await openDesktopPage();
}, 300_000);

afterAll(async () => {
  await page?.close();
});

type Window = globalThis.Window & Record<string, any>;

async function openDesktopPage(): Promise<Page> {
  const page = await pages.browser.newPage({ viewport: STAGE });
  page.on('pageerror', (error) => console.error('[page]', error.message));
  await page.addInitScript(fakeBridge);
  await page.goto(`${pages.url}/pet.html`);
  await page.waitForFunction(() => (window as Window).petReady === true, null, { timeout: 240_000 });
  // Hold the breathing still, so every picture shows the same pose.
  await page.evaluate(() => (window as Window).emitToScene('pause', true));
  return page;
}

/** Resolves once the page has had two more animation frames (it is still running; it may not have redrawn). */
function framesDrawn(page: Page): Promise<void> {
  return page.evaluate(() => new Promise<void>((resolve) => requestAnimationFrame(() => requestAnimationFrame(() => resolve()))));
}

/** Turns the character about its vertical axis (0 faces the viewer). */
async function turnModel(page: Page, angle: number): Promise<void> {
  await page.evaluate((a) => ((window as Window).petGarment.model.rotation.y = a), angle);
  await framesDrawn(page);
}

/** The stage's picture on white, with the average colour of a 5 × 5 patch around each model point (x across the view, y up). */
async function colours(page: Page, file: string, points: readonly (readonly [number, number])[]): Promise<Rgb[]> {
  const shot = await page.screenshot();
  writeFileSync(join(SHOTS, file), shot);
  // The model stands raised by its lowest point (the soles, 0.026 under its origin).
  const pixels = points.map(([x, y]) => [STAGE.width / 2 + x * PIXELS_PER_UNIT, GROUND_Y - (y + 0.026) * PIXELS_PER_UNIT]);
  const picture = await decodeScreenshot(shot);
  return pixels.map(([px, py]) => patchColour(picture, px!, py!));
}

/** Rough colour classes that survive the lighting: what a user would call the colour. */
const looksLike: Record<string, (rgb: Rgb) => boolean> = {
  'dark hair': ([r, g, b]) => Math.max(r, g, b) <= 120,
  black: ([r, g, b]) => Math.max(r, g, b) <= 60,
  // Warm and light enough, in light or in the shade under the chin; the plain material is nearly grey.
  skin: ([r, g, b]) => r >= 120 && r > g && g > b && r - b >= 40,
  beige: ([r, g, b]) => r >= 150 && b >= 95 && r - b >= 8 && r - b <= 90,
  'slate grey': ([r, g, b]) => b >= r && Math.max(r, g, b) <= 170 && Math.max(r, g, b) >= 60,
  'dark grey': ([r, g, b]) => Math.max(r, g, b) <= 100,
};

describe('the shipped garments', () => {
  const views: [string, number, [string, number, number][]][] = [
    [
      'front',
      0,
      [
        ['dark hair', 0, 2.95],
        ['skin', -0.3, 1.5],
        ['skin', 0.3, 1.5],
        ['black', 0, 0.95],
        ['beige', -0.28, 0.6],
        ['slate grey', -0.12, 0.42],
        ['dark grey', 0.15, 0.16],
      ],
    ],
    [
      'back',
      Math.PI,
      [
        ['dark hair', 0, 2.4],
        ['dark hair', 0.4, 1.8],
        ['beige', 0.25, 0.6],
        ['beige', -0.25, 0.45],
        ['dark grey', 0.15, 0.16],
      ],
    ],
    [
      // Turned a quarter: the model's +z (its front) points to the right of the view.
      'side',
      Math.PI / 2,
      [
        ['dark hair', -1.18, 1.35],
        ['dark hair', -0.3, 2.9],
        ['beige', 0, 0.7],
        ['dark grey', 0.05, 0.16],
      ],
    ],
  ];

  it.each(views)('paint the character seen from the %s', async (view, angle, expected) => {
    const objects = await page.evaluate(() => (window as Window).desktopGarmentObjectCount);
    const catalogue = await page.evaluate(() => (window as Window).FIXED_GARMENT_PROJECT.objects.length);
    expect(objects).toBe(catalogue);
    expect(await page.evaluate(() => (window as Window).petGarment.applied.length)).toBe(8);
    await turnModel(page, angle);
    // The picture is read until the turned model shows: a paused page draws only a few frames a second.
    const wrongColours = async () => {
      const seen = await colours(page, `garments-${view}.png`, expected.map(([, x, y]) => [x, y] as const));
      return expected.flatMap(([kind, x, y], i) => (looksLike[kind]!(seen[i]!) ? [] : [`${kind} at ${x}, ${y}: rgb ${seen[i]}`]));
    };
    await expect.poll(wrongColours, { timeout: 60_000 }).toEqual([]);
    // Drawn from the textures alone: every painted face's canvas gave its pixels back once uploaded.
    const canvasSizes = await page.evaluate(() =>
      (window as Window).petGarment.banks.flatMap((layer: any) => Object.values(layer.surfaces).flatMap((surface: any) => (surface.canvas ? [surface.canvas.width] : []))),
    );
    expect(canvasSizes.length).toBeGreaterThan(0);
    expect(canvasSizes.every((width: number) => width === 0)).toBe(true);
  });
});

describe('a lost graphics context', () => {
  it('given back, the garments are drawn again, not black, and their canvases give their pixels back once more', async () => {
    await turnModel(page, 0);
    const lost = await page.evaluate(
      () =>
        new Promise<boolean>((resolve) => {
          const canvas = document.querySelector('#stage canvas') as HTMLCanvasElement;
          const gl = (canvas.getContext('webgl2') ?? canvas.getContext('webgl')) as WebGLRenderingContext;
          const extension = gl.getExtension('WEBGL_lose_context');
          if (!extension) return resolve(false);
          canvas.addEventListener('webglcontextlost', () => setTimeout(() => extension.restoreContext(), 0), { once: true });
          canvas.addEventListener('webglcontextrestored', () => resolve(true), { once: true });
          extension.loseContext();
        }),
    );
    expect(lost).toBe(true);
    const front: [string, number, number][] = [
      ['dark hair', 0, 2.95],
      ['black', 0, 0.95],
      ['beige', -0.28, 0.6],
      ['slate grey', -0.12, 0.42],
      ['dark grey', 0.15, 0.16],
    ];
    const wrongColours = async () => {
      const seen = await colours(page, 'garments-after-context-restore.png', front.map(([, x, y]) => [x, y] as const));
      return front.flatMap(([kind, x, y], i) => (looksLike[kind]!(seen[i]!) ? [] : [`${kind} at ${x}, ${y}: rgb ${seen[i]}`]));
    };
    await expect.poll(wrongColours, { timeout: 60_000 }).toEqual([]);
    const canvasSizes = await page.evaluate(() =>
      (window as Window).petGarment.banks.flatMap((layer: any) => Object.values(layer.surfaces).flatMap((surface: any) => (surface.canvas ? [surface.canvas.width] : []))),
    );
    expect(canvasSizes.every((width: number) => width === 0)).toBe(true);
  });
});

describe('bad catalogues', () => {
  it('accepts 500 objects of 2,000 points and paints them', async () => {
    const outcome = await page.evaluate(() => {
      const points = Array.from({ length: 2000 }, (_, i) => {
        const a = (i / 2000) * Math.PI * 2;
        return { x: 500 + 400 * Math.cos(a), y: 500 + 400 * Math.sin(7 * a), in: { x: -3, y: 2 }, out: { x: 3, y: -2 } };
      });
      const objects = Array.from({ length: 500 }, (_, i) => ({
        projectionSide: i % 2 ? 'Front' : 'Back',
        projectionTarget: String(i % 8),
        points,
        closed: true,
        fill: '#336699',
        fillEnabled: true,
        stroke: '#000000',
        strokeEnabled: true,
        strokeWidth: 2,
      }));
      const garment = (window as Window).petGarment;
      const project = (window as Window).FIXED_GARMENT_PROJECT;
      const painted = garment.apply({ format: 'garment-vector-project', version: 4, objects });
      garment.apply(project);
      return painted;
    });
    expect(outcome.objects).toBe(500);
    expect(outcome.meshes).toHaveLength(8);
    // Drawing goes on: the next frames arrive once the painted faces are uploaded.
    await framesDrawn(page);
  }, 600_000);

  it('lets one mesh wear as many layers as the GPU has texture units for, and draws the last of them on top', async () => {
    await turnModel(page, 0);
    const { units, layers, refused } = await page.evaluate(() => {
      const canvas = document.querySelector('#stage canvas') as HTMLCanvasElement;
      const gl = (canvas.getContext('webgl2') ?? canvas.getContext('webgl')) as WebGLRenderingContext;
      const units = gl.getParameter(gl.MAX_TEXTURE_IMAGE_UNITS) as number;
      // Six face samplers per layer, beside the material's shadow map.
      const layers = Math.floor((units - 1) / 6);
      const square = [
        { x: 0, y: 0 },
        { x: 1000, y: 0 },
        { x: 1000, y: 1000 },
        { x: 0, y: 1000 },
      ];
      // "all" first, then layers that each name the hair; only the last one paints its front blue.
      const onTheHair = (count: number) =>
        Array.from({ length: count }, (_, i) => ({
          projectionSide: 'Front',
          projectionTarget: i === 0 ? 'all' : String(20 + i),
          projectionTargetName: '头发',
          points: square,
          closed: true,
          fill: i === count - 1 ? '#0000FF' : '#FF0000',
          fillEnabled: true,
          stroke: '#000000',
          strokeEnabled: false,
          strokeWidth: 0,
        }));
      const garment = (window as Window).petGarment;
      let refused = '';
      try {
        garment.apply({ format: 'garment-vector-project', version: 4, objects: onTheHair(layers + 1) });
      } catch (error) {
        refused = (error as Error).message;
      }
      garment.apply({ format: 'garment-vector-project', version: 4, objects: onTheHair(layers) });
      return { units, layers, refused };
    });
    console.log(`GPU fragment texture units: ${units}, layers one mesh can wear: ${layers}`);
    expect(layers).toBeGreaterThanOrEqual(2);
    expect(refused).toBe('同一部件的衣服图层过多：头发');
    // The hair's shader samples every layer: it compiled, and the last layer shows.
    await expect
      .poll(async () => (await colours(page, 'garments-most-layers.png', [[0, 2.95]]))[0], { timeout: 60_000 })
      .toSatisfy(([r, , b]: Rgb) => b > r + 60);
    await page.evaluate(() => (window as Window).petGarment.apply((window as Window).FIXED_GARMENT_PROJECT));
  });

  it('paints drawings with NaN coordinates without hanging, and refuses a 2,001st point', async () => {
    const outcome = await page.evaluate(() => {
      const base = { projectionSide: 'Front', projectionTarget: '6', closed: true, fill: '#336699', fillEnabled: true, stroke: '#000000', strokeEnabled: true, strokeWidth: 4 };
      const garment = (window as Window).petGarment;
      const nan = { x: Number.NaN, y: Number.NaN, in: { x: Number.NaN, y: 0 }, out: { x: 0, y: Number.NaN } };
      const painted = garment.apply({
        format: 'garment-vector-project',
        version: 4,
        objects: [{ ...base, points: [nan, { x: 10, y: 10 }, nan, { x: 900, y: 900 }], position: { x: Number.NaN, y: 0 }, rotation: Number.NaN, scale: { x: Number.NaN, y: 1 }, center: { x: Number.NaN, y: 1 } }],
      });
      let refused = '';
      try {
        garment.apply({ format: 'garment-vector-project', version: 4, objects: [{ ...base, points: Array.from({ length: 2001 }, () => ({ x: 1, y: 1 })) }] });
      } catch (error) {
        refused = (error as Error).message;
      }
      return { painted, refused, applied: garment.applied.map((mesh: { name: string }) => mesh.name) };
    });
    expect(outcome.painted).toEqual({ meshes: ['长外套'], objects: 1 });
    expect(outcome.refused).toBe('矢量图形数据无效');
    expect(outcome.applied).toEqual(['长外套']);
    await framesDrawn(page);
  });
});

describe('the side test', () => {
  // Last: it moves the coat's rest positions.
  it('gives a fragment on the part\'s centre plane both the Front and the Back paint, Back on top', async () => {
    await turnModel(page, 0);
    const cover = (side: string, fill: string) => ({
      projectionSide: side,
      projectionTarget: '6',
      projectionTargetName: '长外套',
      points: [
        { x: 0, y: 0 },
        { x: 1000, y: 0 },
        { x: 1000, y: 1000 },
        { x: 0, y: 1000 },
      ],
      closed: true,
      fill,
      fillEnabled: true,
      stroke: '#000000',
      strokeEnabled: false,
      strokeWidth: 0,
    });
    const catalogue = { format: 'garment-vector-project', version: 4, objects: [cover('Front', '#FF0000'), cover('Back', '#0000FF')] };
    await page.evaluate((c) => (window as Window).petGarment.apply(c), catalogue);
    // The coat's front panel lies in front of the coat's centre: the Front face paints it. A paused page draws
    // only when asked, so the picture is read until the new paint shows.
    const redOverBlue = ([r, , b]: Rgb) => r > b + 60;
    await expect
      .poll(async () => (await colours(page, 'garments-side-test-front.png', [[-0.28, 0.6]]))[0], { timeout: 60_000 })
      .toSatisfy(redOverBlue);

    // Every rest position moved onto the centre plane z = 0.1: both faces pass the side test there.
    await page.evaluate((c) => {
      const garment = (window as Window).petGarment;
      const coat = garment.meshes.find((mesh: { name: string }) => mesh.name === '长外套');
      const rest = coat.geometry.getAttribute('garmentRestPosition');
      for (let v = 0; v < rest.count; v++) rest.setZ(v, 0.1);
      rest.needsUpdate = true;
      garment.apply(c);
    }, catalogue);
    expect(await page.evaluate(() => (window as Window).petGarment.banks[0].center.z)).toBeCloseTo(0.1, 6);
    await expect
      .poll(async () => (await colours(page, 'garments-side-test-plane.png', [[-0.28, 0.6]]))[0], { timeout: 60_000 })
      .toSatisfy(([r, , b]: Rgb) => b > r + 60);
  });
});

describe('a shipped catalogue that is refused', () => {
  it('makes the model set-up fail with its message: the page never becomes ready', async () => {
    const refused = await pages.browser.newPage({ viewport: STAGE });
    await refused.addInitScript(fakeBridge);
    await refused.route('**/clothes.json', (route) =>
      route.fulfill({ status: 200, contentType: 'application/json', body: JSON.stringify({ format: 'garment-vector-project', version: 5, objects: [] }) }),
    );
    await refused.goto(`${pages.url}/pet.html`);
    await expect.poll(() => refused.locator('#loading').textContent(), { timeout: 240_000 }).toBe('模型加载失败：不是可用的衣服矢量项目');
    const after = await refused.evaluate(() => ({
      ready: (window as Window).petReady,
      reported: ((window as Window).bridgeCalls as [string][]).map(([name]) => name),
    }));
    expect(after.ready).toBeUndefined();
    expect(after.reported).not.toContain('ready');
    // The overlay was hidden before the garments were applied: the text is shown again, and the pet window with it.
    expect(await refused.locator('#loading').isVisible()).toBe(true);
    expect(after.reported).toContain('setUpFailed');
    await refused.screenshot({ path: `${SHOTS}/refused-catalogue.png` });
    await refused.close();
  }, 300_000);
});
