/**
 * The face in headless Chromium, in the pet window's desktop mode (a stand-in for the page bridge) at the
 * default 320 px size: drawn on the head, both eyes blink when the head is clicked, one eye winks when it is
 * clicked, and a click on the coat blinks nothing.
 */
import { mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { usePagesInChromium } from '../../../../tests/browser/support/pagesInChromium';
import { colourAt, decodeScreenshot, type Rgb } from '../../../../tests/browser/support/screenshotPixels';
import { packGlb } from '../../../../tools/character/glbContainer';
import { fakeBridge } from '../../scene/browser/bridgeStandIn';
import { SHIPPED_MODEL } from '../../scene/testing/shippedModel';

const SHOTS = process.env.SCENE_SHOTS ?? '/tmp/mossle-scene-shots';
const WINDOW = { width: 320, height: 391 };
/** Art points: amber on each iris (beside the highlight), the mouth, the forehead between the brows. */
const IRIS = { left: [70.229, 125], right: [375, 125] } as const;
const MOUTH = [222.6, 201] as const;
const FOREHEAD = [223, 60] as const;

interface BlinkEvent {
  side: string;
  reason: string;
  time: number;
}

interface Pick {
  side: 'left' | 'right' | null;
  head: boolean;
  mesh: string;
}

const pages = usePagesInChromium();
let page: Page;

beforeAll(async () => {
  mkdirSync(SHOTS, { recursive: true });
  page = await pages.browser.newPage({ viewport: WINDOW });
  page.on('pageerror', (error) => console.error('[page]', error.message));
  await page.addInitScript(fakeBridge);
  await page.goto(`${pages.url}/pet.html`);
  await page.waitForFunction(() => (window as unknown as { petReady?: boolean }).petReady === true, null, { timeout: 60_000 });
  // Only the blinks the tests cause, slowed down so that a page starved of frames on a busy machine still
  // shows their middle; every frame the page shows is recorded, to see which eyes moved.
  await page.evaluate(() => {
    const w = window as unknown as {
      eyeProjection: { randomEnabled: boolean; frame: { left: number; right: number }; setConfig(change: unknown): void };
      seenFrames: { left: number; right: number };
    };
    w.eyeProjection.randomEnabled = false;
    w.eyeProjection.setConfig({ animationFPS: 4 });
    w.seenFrames = { left: 0, right: 0 };
    const record = () => {
      w.seenFrames.left = Math.max(w.seenFrames.left, w.eyeProjection.frame.left);
      w.seenFrames.right = Math.max(w.seenFrames.right, w.eyeProjection.frame.right);
      requestAnimationFrame(record);
    };
    requestAnimationFrame(record);
  });
});

/** The client point of an art point on the posed face, and what a press there would pick. */
async function facePoint([x, y]: readonly [number, number]): Promise<{ clientX: number; clientY: number; pick: Pick | null }> {
  const point = await page.evaluate(
    ([x, y]) => {
      const debug = (window as unknown as {
        petDebug: { eyeScreenPoint(x: number, y: number): { clientX: number; clientY: number } | null; pickCharacter(p: unknown): Pick | null };
      }).petDebug;
      const at = debug.eyeScreenPoint(x, y);
      return at ? { ...at, pick: debug.pickCharacter(at) } : null;
    },
    [x, y] as const,
  );
  expect(point, `art point ${x}, ${y} on the face`).not.toBeNull();
  return point!;
}

const events = () => page.evaluate(() => (window as unknown as { eyeProjection: { events: BlinkEvent[] } }).eyeProjection.events.map((e) => ({ ...e })));

async function resetSeenFrames(): Promise<void> {
  await page.evaluate(() => {
    (window as unknown as { seenFrames: { left: number; right: number } }).seenFrames = { left: 0, right: 0 };
  });
}

/** Waits until no blink plays and returns the highest frame each eye showed since the last reset. */
async function framesSeenOnceSettled(): Promise<{ left: number; right: number }> {
  await page.waitForFunction(
    () => {
      const eyes = (window as unknown as { eyeProjection: { blinking: boolean; frame: { left: number; right: number } } }).eyeProjection;
      return !eyes.blinking && eyes.frame.left === 0 && eyes.frame.right === 0;
    },
    null,
    { timeout: 60_000 },
  );
  return page.evaluate(() => ({ ...(window as unknown as { seenFrames: { left: number; right: number } }).seenFrames }));
}

/** Screenshot pixels of the page (the transparent window over the page's background). */
async function screenshotPixels(file: string): Promise<(x: number, y: number) => Rgb> {
  const shot = await decodeScreenshot(await page.screenshot({ path: join(SHOTS, file) }));
  return (x, y) => colourAt(shot, x, y);
}

const isAmber = ([r, g, b]: [number, number, number]) => r > 190 && g > 110 && g < 200 && b < 110;
const isDark = ([r, g, b]: [number, number, number]) => Math.max(r, g, b) < 110;

describe('the face in the pet window', () => {
  it('is drawn on the head: an amber iris on each side, a dark mouth between them', async () => {
    // The points and the picture are read together until they agree: the head breathes (and a busy machine
    // may draw a frame between the two reads), and the mouth is a thin line.
    const wrongParts = async () => {
      const pixel = await screenshotPixels('face-rest.png');
      const left = await facePoint(IRIS.left);
      const right = await facePoint(IRIS.right);
      const mouth = await facePoint(MOUTH);
      expect(left.clientX).toBeLessThan(mouth.clientX);
      expect(right.clientX).toBeGreaterThan(mouth.clientX);
      expect(mouth.clientY).toBeGreaterThan(right.clientY);
      const parts: [string, Rgb, (rgb: Rgb) => boolean][] = [
        ['left iris', pixel(left.clientX, left.clientY), isAmber],
        ['right iris', pixel(right.clientX, right.clientY), isAmber],
        ['mouth', pixel(mouth.clientX, mouth.clientY), isDark],
      ];
      return parts.flatMap(([name, rgb, looks]) => (looks(rgb) ? [] : [`${name}: rgb ${rgb}`]));
    };
    await expect.poll(wrongParts, { timeout: 60_000 }).toEqual([]);
  });

  it('a shut eye shows its lid band where the iris was', async () => {
    await page.evaluate(() => (window as unknown as { eyeProjection: { setFrame(side: string, k: number): void } }).eyeProjection.setFrame('both', 5));
    const right = await facePoint(IRIS.right);
    await expect.poll(async () => (await screenshotPixels('face-shut.png'))(right.clientX, right.clientY)).not.toSatisfy(isAmber);
    await page.evaluate(() => (window as unknown as { eyeProjection: { resume(): void } }).eyeProjection.resume());
    await framesSeenOnceSettled();
  });

  it('a frame that changes only the face redraws the face\'s part alone, and shows what a whole frame shows', async () => {
    type Counts = { whole: number; facePart: number };
    const counts = () => page.evaluate(() => (window as unknown as { petDebug: { getState(): { framesDrawn: Counts } } }).petDebug.getState().framesDrawn);
    const setFrame = (k: number) =>
      page.evaluate((k) => (window as unknown as { eyeProjection: { setFrame(side: string, k: number): void } }).eyeProjection.setFrame('both', k), k);
    const shot = async (file: string) => decodeScreenshot(await page.screenshot({ path: join(SHOTS, file) }));
    // Paused, the pose holds still: only the face's picture changes.
    await page.evaluate(() => (window as unknown as { emitToScene(name: string, payload: unknown): void }).emitToScene('pause', true));
    try {
      const open = await shot('face-part-open.png');
      // A face frame's own picture, taken while no whole frame was drawn since it (one is drawn at least every
      // second, and after any wake): tried again until the screenshot falls between two whole frames. The new
      // face may itself come with the second's whole frame; that try is void too.
      let part: Awaited<ReturnType<typeof shot>> | null = null;
      let frame = 5;
      await expect
        .poll(async () => {
          const before = await counts();
          await setFrame((frame = frame === 5 ? 6 : 5));
          await expect
            .poll(async () => {
              const now = await counts();
              return now.facePart > before.facePart || now.whole > before.whole;
            })
            .toBe(true);
          const drawn = await counts();
          if (drawn.whole !== before.whole) return false;
          part = await shot('face-part-only.png');
          return (await counts()).whole === drawn.whole;
        })
        .toBe(true);
      // Any input on the page wakes the loop, whose next frame is drawn whole.
      const before = await counts();
      await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Shift' })));
      await expect.poll(async () => (await counts()).whole).toBeGreaterThan(before.whole);
      const whole = await shot('face-part-whole.png');
      const differing = (a: typeof whole, b: typeof whole, by: number) => {
        let count = 0;
        for (let i = 0; i < a.data.length; i++) if (Math.abs(a.data[i]! - b.data[i]!) > by) count++;
        return count;
      };
      expect(differing(part!, whole, 2), 'channels off by more than 2 between the face part and the whole frame').toBe(0);
      expect(differing(open, whole, 40), 'channels the shut eyes changed').toBeGreaterThan(200);

      // The screen passes keep to the character's area: nothing drawn lies outside it, and it is not the window.
      type Area = { x: number; y: number; width: number; height: number };
      const area = await page.evaluate(() => (window as unknown as { petDebug: { getState(): { framesDrawn: { area: Area | null } } } }).petDebug.getState().framesDrawn.area);
      const drawn = await decodeScreenshot(await page.screenshot({ omitBackground: true }));
      let outside = 0;
      for (let y = 0; y < drawn.height; y++) {
        for (let x = 0; x < drawn.width; x++) {
          const inside = area && x >= area.x && x < area.x + area.width && drawn.height - 1 - y >= area.y && drawn.height - 1 - y < area.y + area.height;
          if (!inside && drawn.data[(y * drawn.width + x) * 4 + 3]! > 0) outside++;
        }
      }
      expect(outside, `pixels drawn outside the area ${JSON.stringify(area)}`).toBe(0);
      expect(area!.width * area!.height).toBeLessThan(0.8 * WINDOW.width * WINDOW.height);

      // The face cut anew a little higher: its old pixels lie outside the new part, so that frame is drawn whole.
      const moved = await page.evaluate(() => {
        const w = window as unknown as { eyeProjection: { setConfig(change: unknown): void }; petDebug: { getState(): { framesDrawn: Counts } } };
        const before = { ...w.petDebug.getState().framesDrawn };
        w.eyeProjection.setConfig({ positionY: 1.83 });
        return before;
      });
      await expect.poll(async () => { const now = await counts(); return now.whole + now.facePart; }).toBeGreaterThan(moved.whole + moved.facePart);
      expect((await counts()).facePart).toBe(moved.facePart);
    } finally {
      await page.evaluate(() => (window as unknown as { eyeProjection: { setConfig(change: unknown): void } }).eyeProjection.setConfig({ positionY: 1.79 }));
      await page.evaluate(() => (window as unknown as { eyeProjection: { resume(): void } }).eyeProjection.resume());
      await page.evaluate(() => (window as unknown as { emitToScene(name: string, payload: unknown): void }).emitToScene('pause', false));
      await framesSeenOnceSettled();
    }
  });
});

describe('clicks on the character', () => {
  it('a click on the head blinks both eyes', async () => {
    const head = await facePoint(FOREHEAD);
    expect(head.pick).toMatchObject({ side: null, head: true });
    const before = (await events()).length;
    await resetSeenFrames();
    await page.mouse.click(head.clientX, head.clientY);
    expect((await events()).slice(before)).toEqual([expect.objectContaining({ side: 'both', reason: 'head-click' })]);
    const seen = await framesSeenOnceSettled();
    expect(seen.left).toBeGreaterThan(0);
    expect(seen.right).toBeGreaterThan(0);
  });

  it('a blink plays while the animation is paused: the eyes keep their own clock', async () => {
    await page.evaluate(() => (window as unknown as { emitToScene(name: string, payload: unknown): void }).emitToScene('pause', true));
    try {
      expect(await page.evaluate(() => (window as unknown as { petDebug: { getState(): { paused: boolean } } }).petDebug.getState().paused)).toBe(true);
      const head = await facePoint(FOREHEAD);
      await resetSeenFrames();
      await page.mouse.click(head.clientX, head.clientY);
      const seen = await framesSeenOnceSettled();
      expect(Math.min(seen.left, seen.right)).toBeGreaterThan(0);
    } finally {
      await page.evaluate(() => (window as unknown as { emitToScene(name: string, payload: unknown): void }).emitToScene('pause', false));
    }
  });

  it.each(['left', 'right'] as const)('a click on the %s iris winks that eye only', async (side) => {
    const iris = await facePoint(IRIS[side]);
    expect(iris.pick).toMatchObject({ side, head: true });
    const before = (await events()).length;
    await resetSeenFrames();
    await page.mouse.click(iris.clientX, iris.clientY);
    expect((await events()).slice(before)).toEqual([expect.objectContaining({ side, reason: 'eye-click' })]);
    const seen = await framesSeenOnceSettled();
    expect(seen[side]).toBeGreaterThan(0);
    expect(seen[side === 'left' ? 'right' : 'left']).toBe(0);
  });

  it('a click on the coat blinks nothing', async () => {
    const coat = await page.evaluate(() => {
      const debug = (window as unknown as {
        petDebug: { gripScreenPoint(): { clientX: number; clientY: number }; pickCharacter(p: unknown): Pick | null };
      }).petDebug;
      const grip = debug.gripScreenPoint();
      for (let dy = 10; dy < 200; dy += 2) {
        for (const dx of [0, -6, 6, -12, 12]) {
          const point = { clientX: grip.clientX + dx, clientY: grip.clientY + dy };
          if (debug.pickCharacter(point)?.mesh === '长外套') return point;
        }
      }
      return null;
    });
    expect(coat, 'a point on the coat').not.toBeNull();
    const before = await events();
    const ended = () =>
      page.evaluate(() => (window as unknown as { bridgeCalls: [string, unknown][] }).bridgeCalls.filter(([name]) => name === 'endDrag').length);
    const endsBefore = await ended();
    await page.mouse.click(coat!.clientX, coat!.clientY);
    // The click is over once the scene has ended its gesture with the bridge; a blink would have started then.
    await expect.poll(ended).toBe(endsBefore + 1);
    expect(await events()).toEqual(before);
    expect(await page.evaluate(() => (window as unknown as { eyeProjection: { blinking: boolean } }).eyeProjection.blinking)).toBe(false);
  });
});

/** The shipped model with the head's skin taken away: the head becomes a plain mesh. */
function modelWithUnskinnedHead(): Buffer {
  const glb = readFileSync(SHIPPED_MODEL);
  const jsonLength = glb.readUInt32LE(12);
  const json = JSON.parse(glb.subarray(20, 20 + jsonLength).toString('utf8')) as { meshes: { name: string }[]; nodes: { mesh?: number; skin?: number }[] };
  const binaryStart = 20 + jsonLength;
  const binary = glb.subarray(binaryStart + 8, binaryStart + 8 + glb.readUInt32LE(binaryStart));
  const head = json.meshes.findIndex((mesh) => mesh.name === '头');
  for (const node of json.nodes) if (node.mesh === head) delete node.skin;
  return Buffer.from(packGlb(json, binary));
}

describe('a model whose head has no skin', () => {
  it('fails to load with the eye projection\'s reason; the scene never reports ready', async () => {
    const broken = await pages.browser.newPage({ viewport: WINDOW });
    try {
      await broken.addInitScript(fakeBridge);
      const body = modelWithUnskinnedHead();
      await broken.route('**/pet-animated.glb', (route) => route.fulfill({ status: 200, body }));
      await broken.goto(`${pages.url}/pet.html`);
      await expect
        .poll(() => broken.locator('#loading').textContent(), { timeout: 60_000 })
        .toBe('模型加载失败：眼睛投影需要带蒙皮的「头」网格');
      expect(await broken.evaluate(() => (window as unknown as { petReady?: boolean }).petReady)).toBeUndefined();
      const calls = await broken.evaluate(() => (window as unknown as { bridgeCalls: [string, unknown][] }).bridgeCalls.map(([name]) => name));
      expect(calls).not.toContain('ready');
    } finally {
      await broken.close();
    }
  });
});
