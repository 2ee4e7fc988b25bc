/**
 * The landing page in headless Chromium: texts, download links, the two-column and one-column layouts, the
 * framed live preview (only the character shows, and it can be lifted through the frame), and the preview
 * server a visitor starts with `npm run preview`.
 */
import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Frame, Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { usePagesInChromium } from '../../tests/browser/support/pagesInChromium';
import { decodeScreenshot, pixelArea } from '../../tests/browser/support/screenshotPixels';
import { sceneReady, sceneState } from '../pet/scene/browser/scenePageProbe';
import { DownloadEntries, downloadHost, downloadHref } from './downloadLinks';

const SHOTS = process.env.SCENE_SHOTS ?? '/tmp/mossle-scene-shots';
const REPO = resolve(import.meta.dirname, '../..');
const pages = usePagesInChromium();

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

async function openLanding(width: number, height = 900): Promise<Page> {
  const page = await pages.browser.newPage({ viewport: { width, height } });
  page.on('pageerror', (error) => console.error('[page]', error.message));
  await page.goto(`${pages.url}/index.html`);
  return page;
}

async function previewFrame(page: Page): Promise<Frame> {
  const frame = await (await page.locator('.preview iframe').elementHandle())!.contentFrame();
  await sceneReady(frame!);
  return frame!;
}

const box = async (page: Page, selector: string) => (await page.locator(selector).first().boundingBox())!;

describe('the landing page', () => {
  it('shows its texts and the download entries with their links', async () => {
    const page = await openLanding(1280);
    expect(await page.title()).toBe('Mossle · 桌面小伙伴');
    expect(await page.evaluate(() => [document.documentElement.lang, document.querySelector('link[rel="icon"]')!.getAttribute('href')])).toEqual([
      'zh-CN',
      './brand-mark.svg',
    ]);
    const logo = await page.locator('.brand img').evaluate((img: HTMLImageElement) => [img.getAttribute('src'), img.width, img.height, img.naturalWidth > 0]);
    expect(logo).toEqual(['./brand-mark.svg', 38, 38, true]);
    const texts = await page.evaluate(() => {
      const text = (selector: string) => [...document.querySelectorAll(selector)].map((e) => e.textContent!.trim());
      return {
        brand: text('.brand span'),
        edition: text('.edition'),
        heading: text('h1 span'),
        lede: text('.lede'),
        note: text('.preview-note'),
        footer: text('footer'),
        hint: text('.operator-hint').length,
      };
    });
    expect(texts).toEqual({
      brand: ['Mossle'],
      edition: ['桌面小伙伴 · 0.1.1'],
      heading: ['让Mossle', '住进你的桌面。'],
      lede: ['可以拖动、会走路，也会在你看向它时眨眼。先在这里试着拎起它，再选择你的桌面版本。'],
      note: ['按住角色拖动试试'],
      footer: ['Mossle · 你的桌面小伙伴'],
      hint: 1,
    });
    expect(await page.locator('.preview iframe').evaluate((frame: HTMLIFrameElement) => [frame.getAttribute('src'), frame.title])).toEqual([
      './pet.html',
      '可以拖动的 3D Mossle预览',
    ]);

    const host = downloadHost(process.env.MOSSLE_DOWNLOAD_HOST);
    const cards = await page.locator('a.download').evaluateAll((links) =>
      links.map((link) => ({
        title: link.querySelector('strong')!.textContent,
        note: link.querySelector('small')!.textContent,
        sign: link.querySelector('.download-sign')!.textContent,
        href: link.getAttribute('href'),
        download: link.hasAttribute('download'),
      })),
    );
    expect(cards).toEqual([
      { title: 'Windows', note: '免安装 · 部分 Windows 安全策略会拦截未签名程序', sign: '↗', href: `${host}/mossle/releases/0.1.1/windows-x86_64/mossle-pet.exe`, download: true },
      { title: 'macOS · Apple Silicon', note: 'M 系列芯片 · DMG', sign: '↗', href: `${host}/mossle/releases/0.1.1/darwin-aarch64/Mossle_0.1.1_aarch64.dmg`, download: false },
      { title: 'macOS · Intel', note: 'Intel 芯片 · DMG', sign: '↗', href: `${host}/mossle/releases/0.1.1/darwin-x86_64/Mossle_0.1.1_x64.dmg`, download: false },
      { title: 'Linux · Debian / Ubuntu', note: '64 位 · .deb 软件包 · 用 apt 安装，随 apt 更新', sign: '↗', href: `${host}/mossle/releases/0.1.1/linux-x86_64/mossle_0.1.1_amd64.deb`, download: true },
      { title: 'Linux · 压缩包', note: '64 位 · 免安装 · 解压后运行其中的 mossle', sign: '↗', href: `${host}/mossle/releases/0.1.1/linux-x86_64/mossle-0.1.1-linux-x86_64.tar.gz`, download: true },
    ]);
    expect(cards.map((card) => card.href)).toEqual(DownloadEntries.map((entry) => downloadHref(host, entry)));

    // A hovered card rises by 2 px.
    await page.hover('a.download >> nth=1');
    await expect.poll(() => page.locator('a.download >> nth=1').evaluate((a) => getComputedStyle(a).transform)).toBe('matrix(1, 0, 0, 1, 0, -2)');
    await page.close();
  });

  it.each([
    [1280, 900],
    [1280, 700],
    [801, 900],
  ])('at %i × %i px: text and preview side by side, the preview min(75 percent of the height, 700 px) but at least 560 px high', async (width, height) => {
    const page = await openLanding(width, height);
    const pitch = await box(page, '.pitch');
    const preview = await box(page, '.preview');
    expect(pitch.x + pitch.width).toBeLessThan(preview.x);
    expect(preview.width).toBeGreaterThanOrEqual(320);
    expect(preview.width).toBeLessThanOrEqual(460);
    expect(pitch.width).toBeGreaterThanOrEqual(340);
    expect(preview.height).toBe(Math.max(560, Math.min(0.75 * height, 700)));
    expect(await page.locator('.edition').isVisible()).toBe(true);
    const heading = await page.locator('h1').evaluate((h) => parseFloat(getComputedStyle(h).fontSize));
    expect(heading).toBeCloseTo(Math.min(68, Math.max(38, 0.05 * width)), 1);
    expect(await page.locator('.preview').evaluate((e) => getComputedStyle(e).borderTopLeftRadius)).toBe('28px');
    await page.close();
  });

  it('at 800 px or less: one column, the preview first and 430 px high, heading 38 px, no edition line', async () => {
    for (const width of [800, 420]) {
      const page = await openLanding(width);
      const pitch = await box(page, '.pitch');
      const preview = await box(page, '.preview');
      expect(preview.y + preview.height).toBeLessThanOrEqual(pitch.y);
      expect(preview.height).toBe(430);
      expect(await page.locator('h1').evaluate((h) => getComputedStyle(h).fontSize)).toBe('38px');
      expect(await page.locator('.edition').isVisible()).toBe(false);
      await page.close();
    }
  });
});

/**
 * The pixels of the preview box that differ from the page's background #f5f5f5: how many, and the box they
 * lie in. The note over the frame is the landing page's own and is left out of the picture.
 */
async function drawnArea(page: Page) {
  const shot = await page.locator('.preview').screenshot({ path: join(SHOTS, 'landing-preview.png'), style: '.preview-note { visibility: hidden; }' });
  return pixelArea(await decodeScreenshot(shot), 'offPageBackground');
}

describe("the landing page's live preview", () => {
  it('shows only the character on the page background, and a press and drag on it lifts it through the frame', async () => {
    const page = await openLanding(1280);
    const frame = await previewFrame(page);
    expect(await frame.evaluate(() => document.documentElement.classList.contains('desktop-pet'))).toBe(true);
    for (const selector of ['header', '.intro', '.panel', '.footer', 'details', '.toolbar', '.stage-top', '.stage-hint']) {
      expect(await frame.locator(selector).evaluateAll((all) => all.every((e) => getComputedStyle(e).display === 'none')), selector).toBe(true);
    }

    // All that is drawn lies where the character and its ground ring can be: its box at rest, from the
    // scene's own camera and the model's size, wherever it walked while the picture was taken.
    const before = await sceneState(frame);
    const drawn = await drawnArea(page);
    const after = await sceneState(frame);
    const size = await frame.evaluate(() => (window as unknown as { modelInfo: { size: number[] } }).modelInfo.size);
    const [stageWidth, stageHeight] = before.stageSize;
    const unit = (stageHeight / 5.4) * before.cameraZoom; // pixels per scene unit
    const halfWidth = Math.max(size[0] / 2, 1.487) + 0.1;
    const toX = (x: number) => stageWidth / 2 + x * unit;
    const toY = (y: number) => stageHeight / 2 - (y - 1.8) * unit;
    expect(drawn.count).toBeGreaterThan(3000);
    expect(drawn.left).toBeGreaterThanOrEqual(toX(Math.min(before.root[0], after.root[0]) - halfWidth));
    expect(drawn.right).toBeLessThanOrEqual(toX(Math.max(before.root[0], after.root[0]) + halfWidth));
    expect(drawn.top).toBeGreaterThanOrEqual(toY(size[1] + 0.2));
    expect(drawn.bottom).toBeLessThanOrEqual(toY(-0.1));

    // Press on the character's body and drag upwards: it is lifted. The note stays and lets the pointer through.
    const frameBox = await box(page, '.preview iframe');
    const body = await frame.evaluate(() => {
      const debug = (window as unknown as {
        petDebug: { gripScreenPoint(): { clientX: number; clientY: number }; pickCharacter(p: { clientX: number; clientY: number }): { head: boolean } | null };
      }).petDebug;
      const grip = debug.gripScreenPoint();
      for (let dy = 20; dy < 200; dy += 4) {
        const point = { clientX: grip.clientX, clientY: grip.clientY + dy };
        const hit = debug.pickCharacter(point);
        if (hit && !hit.head) return point;
      }
      return null;
    });
    expect(body).not.toBeNull();
    const start = { x: frameBox.x + body!.clientX, y: frameBox.y + body!.clientY };
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x, start.y - 60, { steps: 6 });
    await expect.poll(async () => (await sceneState(frame)).dragging, { timeout: 30_000 }).toBe(true);
    expect((await sceneState(frame)).mode).toBe('lift');
    await expect.poll(async () => (await sceneState(frame)).lift, { timeout: 30_000 }).toBeGreaterThan(0.2);
    await page.screenshot({ path: join(SHOTS, 'landing-lifted.png') });
    expect(await page.locator('.preview-note').isVisible()).toBe(true);
    const note = await box(page, '.preview-note');
    const preview = await box(page, '.preview');
    expect(preview.y + preview.height - (note.y + note.height)).toBeCloseTo(16, 0);
    expect(note.x + note.width / 2).toBeCloseTo(preview.x + preview.width / 2, 0);
    const under = await page.evaluate(([x, y]) => document.elementFromPoint(x, y)?.tagName, [note.x + note.width / 2, note.y + note.height / 2]);
    expect(under).toBe('IFRAME');
    await page.mouse.up();
    await expect.poll(async () => (await sceneState(frame)).dragging, { timeout: 30_000 }).toBe(false);
    await page.close();
  });
});

describe('npm run preview', () => {
  it('serves the built documents on 127.0.0.1 and prints the landing page and the lab', async () => {
    const child = spawn(process.execPath, ['tools/run.mjs', 'tools/previewSite.ts', '--no-build', '--out', pages.folder, '--port', '0'], {
      cwd: REPO,
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    try {
      let output = '';
      child.stdout.on('data', (chunk) => (output += chunk));
      child.stderr.on('data', (chunk) => (output += chunk));
      await expect.poll(() => output, { timeout: 60_000 }).toMatch(/Motion lab: +\S+/);
      const landing = /Landing page: (http:\/\/127\.0\.0\.1:\d+\/index\.html)/.exec(output)?.[1];
      const lab = /Motion lab: +(http:\/\/127\.0\.0\.1:\d+\/pet\.html\?lab)/.exec(output)?.[1];
      expect(landing).toBeDefined();
      expect(lab).toBeDefined();
      const [landingPage, labPage] = await Promise.all([fetch(landing!), fetch(lab!)]);
      expect([landingPage.status, labPage.status]).toEqual([200, 200]);
      expect(await landingPage.text()).toContain('<title>Mossle · 桌面小伙伴</title>');
      expect(await labPage.text()).toContain('<title>Mossle 0.1.1</title>');
    } finally {
      child.kill();
    }
  });
});
