import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { ActionClips, ActionTitles } from '../actions/actionSet';
import { usePagesInChromium } from '../../../../tests/browser/support/pagesInChromium';
import { decodeScreenshot, pixelArea } from '../../../../tests/browser/support/screenshotPixels';
import { fakeBridge } from './bridgeStandIn';

/** Where the screenshots go, to be looked at. */
const SHOTS = process.env.SCENE_SHOTS ?? '/tmp/mossle-scene-shots';
const LAB_ACTIONS = ['breath', 'walk', 'lift', 'wave', 'dance', 'jump'] as const;

const pages = usePagesInChromium();

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

async function openPage(options: { lab?: boolean; model?: Buffer } = {}): Promise<Page> {
  const page = await pages.browser.newPage({ viewport: { width: 900, height: 700 } });
  page.on('pageerror', (error) => console.error('[page]', error.message));
  if (options.model) {
    const body = options.model;
    await page.route('**/pet-animated.glb', (route) => route.fulfill({ status: 200, body }));
  }
  // "?lab" shows the motion lab the stored page hides.
  await page.goto(`${pages.url}/pet.html${options.lab ? '?lab' : ''}`);
  return page;
}

const state = (page: Page) =>
  page.evaluate(() => (window as unknown as { petDebug: { getState(): Record<string, unknown> } }).petDebug.getState());

/** Pixels of the stage that are clearly not the white page behind the transparent canvas. */
async function drawnPixels(page: Page, file: string): Promise<number> {
  const shot = await page.locator('#stage').screenshot();
  writeFileSync(join(SHOTS, file), shot);
  return pixelArea(await decodeScreenshot(shot), 'darkerThan200').count;
}

describe('pet page in preview mode', () => {
  it('loads the model, hides the loading text and draws the character', async () => {
    const page = await openPage();
    await page.waitForFunction(() => (window as unknown as { petReady?: boolean }).petReady === true, null, { timeout: 60_000 });
    await expect.poll(() => page.locator('#loading').isHidden()).toBe(true);
    const info = await page.evaluate(() => (window as unknown as { modelInfo: { bones: string[]; meshCount: number; clips: string[]; size: number[] } }).modelInfo);
    expect(info.bones).toHaveLength(53);
    expect(info.meshCount).toBe(8);
    expect(info.clips).toContain('Idle_Loop');
    const first = await state(page);
    expect(first.mode).toBe('breath');
    expect(first.clip).toBe('Idle_Loop');
    expect(first.characterProjection).toBeNull();
    expect(first.stageSize).toEqual([900, 700]);
    // The first frames compile the shaders and upload the face, which takes seconds in a software renderer.
    await expect.poll(async () => (await state(page)).time as number).toBeGreaterThan(first.time as number);
    expect(await drawnPixels(page, 'preview.png')).toBeGreaterThan(3000);
    // Unknown actions are ignored.
    await page.evaluate(() => (window as unknown as { petDebug: { choose(name: string): void } }).petDebug.choose('fly'));
    expect((await state(page)).mode).toBe('breath');
    await page.close();
  });

  it('enables the lab controls and plays every action button\'s clip', async () => {
    const page = await openPage({ lab: true });
    await page.waitForFunction(() => (window as unknown as { petReady?: boolean }).petReady === true, null, { timeout: 60_000 });
    const disabled = await page.locator('button:disabled, input:disabled').count();
    expect(disabled).toBe(0);
    expect(await page.locator('#bone-count').textContent()).toBe('53 根骨骼');
    for (const action of LAB_ACTIONS) {
      await page.click(`[data-action="${action}"]`);
      const current = await state(page);
      expect(current.mode).toBe(action);
      expect(current.clip).toBe(ActionClips[action]);
      expect(await page.locator('#action-title').textContent()).toBe(ActionTitles[action]);
      expect(await page.locator(`[data-action="${action}"]`).getAttribute('aria-pressed')).toBe('true');
      // The clip plays on: its time moves however slowly frames come.
      await expect.poll(async () => (await state(page)).clipTime, { timeout: 60_000 }).not.toBe(current.clipTime);
      if (action === 'lift' || action === 'wave') await drawnPixels(page, `lab-${action}.png`);
      const playing = await state(page);
      if (action !== 'jump') expect(playing.mode).toBe(action);
    }
    // Speed read-out and pause.
    await page.locator('#speed').evaluate((input: HTMLInputElement) => {
      input.value = '0.75';
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    expect(await page.locator('#speed-value').textContent()).toBe('0.75×');
    await page.click('#pause');
    expect(await page.locator('#pause').textContent()).toBe('▶ 继续播放');
    expect(await page.locator('#pause').getAttribute('aria-pressed')).toBe('true');
    const paused = await state(page);
    await page.waitForTimeout(400);
    const stillPaused = await state(page);
    expect(stillPaused.paused).toBe(true);
    expect(stillPaused.time).toBe(paused.time);
    expect(stillPaused.actionElapsed).toBe(paused.actionElapsed);
    await page.click('#pause');
    expect(await page.locator('#pause').textContent()).toBe('Ⅱ 暂停动画');
    await page.close();
  });

  it('shows "模型加载失败：" for a corrupt model and keeps the controls disabled', async () => {
    const page = await openPage({ lab: true, model: Buffer.from('glTF but not really a model') });
    await expect.poll(() => page.locator('#loading').textContent()).toMatch(/^模型加载失败：.+/);
    expect(await page.evaluate(() => (window as unknown as { petReady?: boolean }).petReady)).toBeUndefined();
    expect(await page.locator('[data-action]:disabled').count()).toBe(LAB_ACTIONS.length);
    await page.click('[data-action="dance"]', { force: true }).catch(() => {});
    expect((await state(page)).mode).toBe('breath');
    await page.locator('#stage').screenshot({ path: join(SHOTS, 'corrupt-model.png') });
    await page.close();
  });
});

describe('pet page in desktop mode (bridge stand-in)', () => {
  it('reports ready and its animation state, follows locomotion, action, pause and viewport events', async () => {
    const page = await pages.browser.newPage({ viewport: { width: 360, height: 440 } });
    page.on('pageerror', (error) => console.error('[page]', error.message));
    await page.addInitScript(fakeBridge);
    await page.goto(`${pages.url}/pet.html`);
    await page.waitForFunction(() => (window as unknown as { petReady?: boolean }).petReady === true, null, { timeout: 60_000 });
    type Calls = [string, unknown][];
    const calls = () => page.evaluate(() => (window as unknown as { bridgeCalls: Calls }).bridgeCalls);
    const emit = (name: string, payload: unknown) =>
      page.evaluate(([n, p]) => (window as unknown as { emitToScene(n: string, p: unknown): void }).emitToScene(n, p), [name, payload] as const);
    // The silhouette and hover reports come on their own schedule; the start-up order is about the rest.
    const startUp = (await calls()).filter(([name]) => name !== 'setCharacterProjection' && name !== 'hover');
    expect(startUp).toEqual([
      ['setAnimationState', { mode: 'breath', paused: false }],
      ['ready', undefined],
    ]);
    expect(await page.evaluate(() => document.documentElement.classList.contains('desktop-pet'))).toBe(true);
    expect(await page.evaluate(() => document.querySelector('canvas')!.width)).toBe(360);
    await page.waitForTimeout(800);
    await page.screenshot({ path: join(SHOTS, 'desktop-breath.png'), omitBackground: true });

    await emit('locomotion', { mode: 'fall', direction: 0, ground: null, recovering: false });
    expect((await state(page)).mode).toBe('fall');
    expect((await state(page)).clip).toBe('Jump_Loop');
    await emit('locomotion', { mode: 'land', direction: 0, ground: 'work-area', recovering: false });
    expect((await state(page)).clip).toBe('Jump_Land');
    await emit('locomotion', { mode: 'idle', direction: 0, ground: 'work-area', recovering: false });
    expect((await state(page)).mode).toBe('breath');
    await emit('locomotion', { mode: 'walk', direction: 1, ground: 'work-area', recovering: false });
    const walking = await state(page);
    expect(walking.mode).toBe('walk');
    expect(walking.walkHeadingTarget).toBeCloseTo((50 * Math.PI) / 180, 9);
    await page.waitForTimeout(800);
    await page.screenshot({ path: join(SHOTS, 'desktop-walk.png'), omitBackground: true });
    await emit('action', 'jump');
    expect((await state(page)).mode).toBe('jump');
    await emit('action', 'fly');
    expect((await state(page)).mode).toBe('jump');
    await emit('pause', true);
    await emit('pause', true); // already paused: no second toggle
    expect((await state(page)).paused).toBe(true);
    await emit('viewport', { width: 360, height: 440, dpr: 2, displayId: 1 });
    expect(await page.evaluate(() => document.querySelector('canvas')!.width)).toBe(720);
    const reported = (await calls()).filter(([name]) => name === 'setAnimationState').map(([, payload]) => payload);
    expect(reported).toEqual([
      { mode: 'breath', paused: false },
      { mode: 'breath', paused: false },
      { mode: 'jump', paused: false },
      { mode: 'jump', paused: true },
    ]);
    await page.close();
  });
});
