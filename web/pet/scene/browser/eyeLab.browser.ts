/**
 * The lab's eye section in headless Chromium against the real eye projector: the fields show the
 * configuration in force and change it (refused input is shown and undone), blink buttons, the frame-by-frame
 * preview with its side selector, automatic blinking again, and the exported eye-config.js.
 */
import { readFileSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { usePagesInChromium } from '../../../../tests/browser/support/pagesInChromium';
import { sceneReady } from './scenePageProbe';

const pages = usePagesInChromium();

interface EyeSnapshot {
  config: Record<string, unknown>;
  frame: { left: number; right: number };
  manual: boolean;
  events: { side: string; reason: string }[];
}

async function openEyeLab(): Promise<Page> {
  const page = await pages.browser.newPage({ viewport: { width: 1280, height: 900 } });
  page.on('pageerror', (error) => console.error('[page]', error.message));
  await page.goto(`${pages.url}/pet.html?lab`);
  await sceneReady(page);
  await page.locator('#eye-settings summary').click();
  return page;
}

const eyes = (page: Page) => page.evaluate(() => (window as unknown as { eyeProjection: { snapshot(): EyeSnapshot } }).eyeProjection.snapshot());

/** What the eye fields show, by configuration field. */
const fields = (page: Page) =>
  page.locator('[data-eye-config]').evaluateAll((all) =>
    Object.fromEntries(
      (all as HTMLInputElement[]).map((input) => [input.dataset.eyeConfig, input.type === 'checkbox' ? input.checked : input.value]),
    ),
  );

/** Types into a field and leaves it, as a user does; the field reports its change. */
async function enter(page: Page, field: string, text: string): Promise<void> {
  const input = page.locator(`[data-eye-config="${field}"]`);
  await input.fill(text);
  await input.blur();
}

const setSlider = (page: Page, value: number) =>
  page.locator('#eye-frame').evaluate((input: HTMLInputElement, v) => {
    input.value = String(v);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, value);

const text = (page: Page, selector: string) => page.locator(selector).textContent();

describe('the lab eye fields', () => {
  it('show the configuration in force; direction and aspect rules; refused input shows its message and the old value', async () => {
    const page = await openEyeLab();
    expect(await fields(page)).toEqual({
      positionX: '0',
      positionY: '1.79',
      width: '1.46',
      height: '0.67762',
      projectionDepth: '0.85',
      projectionDirection: '0, 0, -1',
      surfaceOffset: '0.0015',
      animationFPS: '30',
      lockAspect: true,
    });
    expect(await text(page, '#eye-status')).toBe('自动眨眼 · 随机 2–5 秒');
    const published = () => page.evaluate(() => (window as unknown as { EYE_CONFIG: Record<string, unknown> }).EYE_CONFIG);
    expect(await published()).toEqual((await eyes(page)).config);

    // A direction of any length is taken as typed (the projector normalises it); a zero one is refused.
    await enter(page, 'projectionDirection', '0, 0, -2');
    expect((await eyes(page)).config.projectionDirection).toEqual([0, 0, -2]);
    await enter(page, 'projectionDirection', '0,0,-1');
    expect((await eyes(page)).config.projectionDirection).toEqual([0, 0, -1]);
    expect((await fields(page)).projectionDirection).toBe('0, 0, -1');
    for (const refused of ['0, 0', '0, 0, 0']) {
      await enter(page, 'projectionDirection', refused);
      expect(await text(page, '#eye-error'), refused).toBe('投影方向不能为零向量');
      expect((await fields(page)).projectionDirection).toBe('0, 0, -1');
      expect((await eyes(page)).config.projectionDirection).toEqual([0, 0, -1]);
    }

    // A good value clears the message; with the lock on the height follows the width.
    await enter(page, 'width', '2');
    expect(await text(page, '#eye-error')).toBe('');
    expect(await fields(page)).toMatchObject({ width: '2', height: '0.92825' });
    expect((await published()).width).toBe(2);
    expect((await published()).height).toBeCloseTo((2 * 207) / 446, 12);

    // Each check's message, and the field shows what is still in force.
    for (const [field, typed, message, shown] of [
      ['surfaceOffset', '0.0501', 'Offset 应在 0–0.05 之间', '0.0015'],
      ['surfaceOffset', '-0.001', 'Offset 应在 0–0.05 之间', '0.0015'],
      ['animationFPS', '0', 'animationFPS 必须大于 0', '30'],
      ['projectionDepth', '0', 'projectionDepth 必须大于 0', '0.85'],
      ['positionX', '', 'positionX 必须为有限数字', '0'], // an emptied field is no number, not 0
    ]) {
      await enter(page, field, typed);
      expect(await text(page, '#eye-error'), `${field} ${typed}`).toBe(message);
      expect((await fields(page))[field], `${field} ${typed}`).toBe(shown);
    }
    await enter(page, 'surfaceOffset', '0.05');
    expect([await text(page, '#eye-error'), (await eyes(page)).config.surfaceOffset]).toEqual(['', 0.05]);

    // Without the lock, the height is the user's own.
    await page.locator('[data-eye-config="lockAspect"]').uncheck();
    expect((await eyes(page)).config.lockAspect).toBe(false);
    await enter(page, 'height', '1');
    expect(await fields(page)).toMatchObject({ width: '2', height: '1', lockAspect: false });

    // A blink while the user types keeps the text typed so far.
    const positionY = page.locator('[data-eye-config="positionY"]');
    await positionY.fill('1.8');
    await page.evaluate(() => (window as unknown as { eyeProjection: { blink(side: string, reason: string): void } }).eyeProjection.blink('both', 'random'));
    await page.waitForFunction(() => (window as unknown as { eyeProjection: { blinking: boolean } }).eyeProjection.blinking === false, null, { timeout: 30_000 });
    expect(await positionY.inputValue()).toBe('1.8');
    await positionY.blur();
    expect((await eyes(page)).config.positionY).toBe(1.8);
    await page.close();
  });

  it('blink buttons, the frame slider with its side selector, and automatic blinking again', async () => {
    const page = await openEyeLab();
    for (const [label, side] of [
      ['画面左眼 Wink', 'left'],
      ['画面右眼 Wink', 'right'],
      ['双眼眨眼', 'both'],
    ]) {
      await page.getByRole('button', { name: label, exact: true }).click();
      expect((await eyes(page)).events.at(-1), label).toMatchObject({ side, reason: 'button' });
    }

    // Frame 7 on the left eye, then the selector turns to the right eye: frame 7 shows there too.
    await page.locator('#eye-side').selectOption('left');
    await setSlider(page, 7);
    expect(await text(page, '#eye-frame-value')).toBe('7 / 12');
    expect((await eyes(page)).frame.left).toBe(7);
    await page.locator('#eye-side').selectOption({ label: '画面右眼' });
    const held = await eyes(page);
    expect(held.frame).toEqual({ left: 7, right: 7 });
    expect(held.manual).toBe(true);
    expect(await text(page, '#eye-status')).toBe('手动逐帧预览');
    await setSlider(page, 12);
    expect((await eyes(page)).frame).toEqual({ left: 7, right: 12 });

    await page.getByRole('button', { name: '恢复自动眨眼' }).click();
    const resumed = await eyes(page);
    expect([resumed.frame, resumed.manual]).toEqual([{ left: 0, right: 0 }, false]);
    expect(await text(page, '#eye-status')).toBe('自动眨眼 · 随机 2–5 秒');
    expect([await page.locator('#eye-frame').inputValue(), await text(page, '#eye-frame-value')]).toEqual(['0', '0 / 12']);
    await page.close();
  });

  it('exports the configuration in force as eye-config.js through an object link released afterwards', async () => {
    const page = await openEyeLab();
    await page.evaluate(() => {
      const w = window as unknown as { madeUrls: [string, string][]; releasedUrls: string[] };
      w.madeUrls = [];
      w.releasedUrls = [];
      const create = URL.createObjectURL.bind(URL);
      const revoke = URL.revokeObjectURL.bind(URL);
      URL.createObjectURL = (blob: Blob) => {
        const url = create(blob);
        w.madeUrls.push([url, blob.type]);
        return url;
      };
      URL.revokeObjectURL = (url: string) => {
        w.releasedUrls.push(url);
        revoke(url);
      };
    });
    const exported = async () => {
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#eye-save').click()]);
      expect(download.suggestedFilename()).toBe('eye-config.js');
      return readFileSync((await download.path())!, 'utf8');
    };

    const defaults = await exported();
    const lines = defaults.split('\n');
    expect(lines[0]).toBe('// Model bind-pose coordinates. Orthographic frontal projection.');
    expect(lines[1]).toBe('window.EYE_CONFIG = {');
    expect(defaults.endsWith('};\n')).toBe(true);
    const run = (source: string) => {
      const page: { EYE_CONFIG?: Record<string, unknown> } = {};
      new Function('window', source)(page);
      return page.EYE_CONFIG!;
    };
    expect(run(defaults)).toEqual((await eyes(page)).config);

    await enter(page, 'positionY', '1.8');
    expect(run(await exported()).positionY).toBe(1.8);

    const links = await page.evaluate(() => (window as unknown as { madeUrls: [string, string][] }).madeUrls);
    expect(links.map(([, type]) => type)).toEqual(['text/javascript', 'text/javascript']);
    await expect
      .poll(() => page.evaluate(() => (window as unknown as { releasedUrls: string[] }).releasedUrls), { timeout: 30_000 })
      .toEqual(links.map(([url]) => url));
    expect(await page.locator('a[download]').count()).toBe(0);
    await page.close();
  });
});
