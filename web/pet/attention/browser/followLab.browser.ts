import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { usePagesInChromium } from '../../../../tests/browser/support/pagesInChromium';

/** Where the screenshots go, to be looked at. */
const SHOTS = process.env.SCENE_SHOTS ?? '/tmp/mossle-scene-shots';

// The browser's fake camera: a moving test picture, no device needed.
const pages = usePagesInChromium({ chromiumArgs: ['--use-fake-device-for-media-stream'] });

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

interface LookState {
  mode: string;
  reason: string;
  enabled: boolean;
  yawDegrees: number;
  targetYawDegrees: number;
  targetPitchDegrees: number;
  pitchDegrees: number;
  liveTracks: number;
}

/** The pet page in preview mode with its lab furniture shown, the model loaded. */
async function openLab(): Promise<Page> {
  const context = await pages.browser.newContext({ viewport: { width: 1000, height: 900 } });
  await context.grantPermissions(['camera'], { origin: pages.url });
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('[page]', error.message));
  await page.goto(`${pages.url}/pet.html?lab`);
  await page.waitForFunction(() => (window as unknown as { petReady?: boolean }).petReady === true, undefined, { timeout: 90_000 });
  return page;
}

const look = (page: Page) => page.evaluate(() => (window as unknown as { petCameraDebug: { state(): LookState } }).petCameraDebug.state());

/** Waits, polling the page, until `accept` holds for the head look's state. */
async function lookUntil(page: Page, accept: (state: LookState) => boolean, what: string): Promise<LookState> {
  const deadline = Date.now() + 60_000;
  for (;;) {
    const state = await look(page);
    if (accept(state)) return state;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(state)}`);
    await page.waitForTimeout(100);
  }
}

describe('follow settings of the preview lab', () => {
  it('mouse follow: the head turns towards the pointer on the page, and off brings it back', async () => {
    const page = await openLab();
    const grip = await page.evaluate(() => (window as unknown as { petDebug: { gripScreenPoint(): { clientX: number; clientY: number } } }).petDebug.gripScreenPoint());
    await page.locator('#mouse-toggle').check(); // the pointer is on the check box now, below the stage
    await expect.poll(() => page.locator('#camera-status').textContent()).toBe('鼠标跟随 · 上下左右 ±20°');
    await lookUntil(page, (s) => s.targetPitchDegrees > 10, 'a look down at the check box');
    await page.mouse.move(grip.clientX + 300, grip.clientY - 40);
    const right = await lookUntil(page, (s) => s.targetYawDegrees > 0 && Math.abs(s.yawDegrees - s.targetYawDegrees) < 0.05, 'a turn to the right');
    expect(right.yawDegrees).toBeGreaterThan(5);
    await page.mouse.move(grip.clientX - 300, grip.clientY - 40);
    await lookUntil(page, (s) => s.targetYawDegrees < 0 && Math.abs(s.yawDegrees - s.targetYawDegrees) < 0.05, 'a turn to the left');
    await page.locator('#mouse-toggle').uncheck();
    await lookUntil(page, (s) => s.yawDegrees === 0 && s.pitchDegrees === 0, 'the head centred');
    expect(await page.locator('#camera-status').textContent()).toBe('视线跟随已关闭');
    await page.context().close();
  });

  it('camera follow: the fake camera is followed, the preview shows mirrored, switching off stops the stream', async () => {
    const page = await openLab();
    expect(await page.locator('#camera-status').textContent()).toBe('摄像头已关闭');
    await page.locator('#camera-toggle').check();
    await lookUntil(page, (s) => s.reason === 'tracking', 'tracking');
    await expect.poll(() => page.locator('#camera-preview').isVisible()).toBe(true);
    expect(await page.locator('#camera-video').evaluate((video) => getComputedStyle(video).transform)).toBe('matrix(-1, 0, 0, 1, 0, 0)');
    await page.locator('.follow-settings').screenshot({ path: join(SHOTS, 'follow-settings-camera.png') });

    await page.evaluate(() => {
      const video = document.getElementById('camera-video') as HTMLVideoElement;
      (window as unknown as { cameraTracks: MediaStreamTrack[] }).cameraTracks = (video.srcObject as MediaStream).getTracks();
    });
    await page.locator('#camera-toggle').uncheck();
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { cameraTracks: MediaStreamTrack[] }).cameraTracks.map((t) => t.readyState)))
      .toEqual(['ended']);
    expect(await look(page)).toMatchObject({ mode: 'off', reason: 'off', enabled: false, liveTracks: 0 });
    expect(await page.locator('#camera-preview').isVisible()).toBe(false);
    expect(await page.locator('#camera-status').textContent()).toBe('视线跟随已关闭');
    await page.context().close();
  });
});
