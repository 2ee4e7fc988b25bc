/**
 * The motion lab of the pet page in headless Chromium: the stored document (texts, controls, what starts
 * disabled), the desktop look that hides it, the layout steps, and what each control does in the scene.
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { usePagesInChromium } from '../../../../tests/browser/support/pagesInChromium';
import { ActionClips, ActionDescriptions, ActionTitles, CLIP_CREDIT, sourceLabel, type ActionName } from '../actions/actionSet';
import { countPixels } from '../../../../tests/browser/support/screenshotPixels';
import { framesPassed, sceneReady, sceneState } from './scenePageProbe';

const SHOTS = process.env.SCENE_SHOTS ?? '/tmp/mossle-scene-shots';
const pages = usePagesInChromium();

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

async function openLab(width = 1280, height = 900): Promise<Page> {
  const page = await pages.browser.newPage({ viewport: { width, height } });
  page.on('pageerror', (error) => console.error('[page]', error.message));
  await page.goto(`${pages.url}/pet.html?lab`);
  return page;
}

/** Text and chosen attributes of the elements a selector finds in the stored document (no script run). */
interface Found {
  text: string;
  attributes: Record<string, string | null>;
}

async function storedDocument(page: Page, queries: Record<string, string[]>): Promise<Record<string, Found[]>> {
  const html = await (await fetch(`${pages.url}/pet.html`)).text();
  return page.evaluate(
    ([source, wanted]) => {
      const document = new DOMParser().parseFromString(source, 'text/html');
      const result: Record<string, { text: string; attributes: Record<string, string | null> }[]> = {};
      for (const [selector, names] of Object.entries(wanted)) {
        result[selector] = [...document.querySelectorAll(selector)].map((element) => ({
          text: (element.textContent ?? '').replace(/\s+/g, ' ').trim(),
          attributes: Object.fromEntries(names.map((name) => [name, element.getAttribute(name)])),
        }));
      }
      return result;
    },
    [html, queries] as const,
  );
}

const LAB_ACTIONS: readonly [ActionName, string, string][] = [
  ['breath', '◌', '呼吸待机'],
  ['walk', '↟', '走路'],
  ['lift', '⌁', '被拎起来'],
  ['wave', '✋', '挥手'],
  ['dance', '♫', '跳舞'],
  ['jump', '↑', '跳跃'],
];

/** Label, field, input type, step, min, max and accessible name of each eye field. */
const EYE_FIELDS = [
  ['整体 X', 'positionX', 'number', '0.01', null, null, '眼睛整体X'],
  ['整体 Y', 'positionY', 'number', '0.01', null, null, '眼睛整体Y'],
  ['眼睛宽度', 'width', 'number', '0.01', '0.1', null, '眼睛宽度'],
  ['眼睛高度', 'height', 'number', '0.01', '0.1', null, '眼睛高度'],
  ['投影深度', 'projectionDepth', 'number', '0.05', '0.05', null, '投影深度'],
  ['投影方向 X, Y, Z', 'projectionDirection', 'text', null, null, null, '投影方向'],
  ['表面 Offset', 'surfaceOffset', 'number', '0.0005', '0', '0.05', '表面Offset'],
  ['动画 FPS', 'animationFPS', 'number', '1', '1', '120', '动画FPS'],
  ['锁定原画比例', 'lockAspect', 'checkbox', null, null, null, null],
] as const;

/** The lab furniture the desktop look hides. */
const FURNITURE = ['header', '.intro', '.panel', '.footer', 'details', '.toolbar', '.stage-top', '.stage-hint'];

describe('the motion lab as stored', () => {
  it('carries the texts, controls and ids of the lab, the desktop class, and starts the scene controls disabled', async () => {
    const page = await pages.browser.newPage();
    const found = await storedDocument(page, {
      html: ['lang', 'class'],
      title: [],
      'link[rel="icon"]': ['href'],
      'header img': ['alt', 'width', 'height', 'src'],
      '.lab-tag': [],
      '.offline-badge': [],
      '.eyebrow': [],
      '.intro h1': [],
      '.intro h1 em': [],
      '.lede': [],
      '.model-badge': [],
      '.viewport': ['aria-label'],
      '.stage-top': [],
      '#state': [],
      '#bone-count': [],
      '#loading': [],
      '.stage-hint span': [],
      '#reset': [],
      '#bones': ['type'],
      '.toolbar-check': [],
      '#turn': ['type', 'min', 'max', 'value', 'aria-label'],
      '.panel-head': [],
      '[data-action]': ['data-action'],
      '[data-action] .action-icon': [],
      '#action-title': [],
      '#elapsed': [],
      '#description': [],
      '#source-type': [],
      '.speed-row label': [],
      '#speed-value': [],
      '#speed': ['type', 'min', 'max', 'step', 'value'],
      '#pause': ['aria-pressed'],
      'details': ['id', 'open'],
      'summary': [],
      '.follow-options label': [],
      '#camera-mirror': ['checked'],
      '#camera-status': ['aria-live'],
      '#camera-preview': ['hidden'],
      '#camera-video': ['width', 'height', 'muted', 'playsinline'],
      '.settings-note': [],
      '#eye-status': [],
      '.eye-art-note': [],
      '.eye-fields label': [],
      '[data-eye-config]': ['data-eye-config', 'type', 'step', 'min', 'max', 'aria-label'],
      '[data-eye-blink]': ['data-eye-blink'],
      '#eye-save': [],
      '.eye-frame-row > span': [],
      '#eye-side option': ['value'],
      '#eye-frame': ['type', 'min', 'max', 'step', 'value', 'aria-label'],
      '#eye-frame-value': [],
      '#eye-auto': [],
      '#eye-error': [],
      ':disabled': ['id', 'data-action'],
    });
    const text = (selector: string) => found[selector].map((element) => element.text);
    const attributes = (selector: string) => found[selector].map((element) => element.attributes);

    expect(attributes('html')).toEqual([{ lang: 'zh-CN', class: 'desktop-pet' }]);
    expect(text('title')).toEqual(['Mossle 0.1.1']);
    expect(attributes('link[rel="icon"]')).toEqual([{ href: './brand-mark.svg' }]);
    expect(attributes('header img')).toEqual([{ alt: 'Mossle', width: '28', height: '28', src: './brand-mark.svg' }]);
    expect(text('.lab-tag')).toEqual(['PET MOTION LAB']);
    expect(text('.offline-badge')).toEqual(['本地离线 · 已内置模型']);
    expect(text('.eyebrow')).toEqual(['YOUR LITTLE COMPANION / 01']);
    expect(text('.intro h1')).toEqual(['让它，动起来。']);
    expect(text('.intro h1 em')).toEqual(['动起来。']);
    expect(text('.lede')).toEqual(['从一次呼吸开始，把小小的陪伴带到桌面。']);
    expect(text('.model-badge')).toEqual(['Mossle灰模1.glb/原色模型']);
    expect(attributes('.viewport')).toEqual([{ 'aria-label': '3D 模型预览' }]);
    expect(text('.stage-top')).toEqual(['● 正在准备 骨骼动画']);
    expect([text('#state'), text('#bone-count'), text('#loading')]).toEqual([['正在准备'], ['骨骼动画'], ['正在唤醒你的小伙伴…']]);
    expect(text('.stage-hint span')).toEqual(['点击头部眨眼 · 点击单眼 wink', '拖动角色拎起 · 空白旋转 · 滚轮缩放']);
    expect(text('#reset')).toEqual(['↺ 重置视角']);
    expect([attributes('#bones'), text('.toolbar-check')]).toEqual([[{ type: 'checkbox' }], ['显示骨骼']]);
    expect(attributes('#turn')).toEqual([{ type: 'range', min: '-180', max: '180', value: '0', 'aria-label': '模型朝向' }]);

    expect(text('.panel-head')).toEqual(['动作小剧场 6 个动作']);
    expect(attributes('[data-action]').map((a) => a['data-action'])).toEqual(LAB_ACTIONS.map(([action]) => action));
    expect(text('[data-action] .action-icon')).toEqual(LAB_ACTIONS.map(([, icon]) => icon));
    expect(text('[data-action]')).toEqual(LAB_ACTIONS.map(([, icon, label]) => `${icon}${label}`));
    expect([text('#action-title'), text('#elapsed'), text('#description'), text('#source-type')]).toEqual([
      ['呼吸待机'],
      ['0.0 s'],
      ['轻轻呼吸，偶尔晃晃身体。'],
      [CLIP_CREDIT],
    ]);
    expect(CLIP_CREDIT).toMatch(/^.+ · CC0 动作$/);
    expect([text('.speed-row label'), text('#speed-value')]).toEqual([['播放速度'], ['1.0×']]);
    expect(attributes('#speed')).toEqual([{ type: 'range', min: '0.25', max: '2', step: '0.05', value: '1' }]);
    expect([text('#pause'), attributes('#pause')]).toEqual([['Ⅱ 暂停动画'], [{ 'aria-pressed': 'false' }]]);

    // The follow section is open at start, the eye section closed.
    expect(attributes('details')).toEqual([
      { id: null, open: '' },
      { id: 'eye-settings', open: null },
    ]);
    expect(text('summary')).toEqual(['视线跟随 · 头部左右 / 上下 ±20°', '眼睛投影 · 位置与逐帧调试']);
    expect(text('.follow-options label')).toEqual(['摄像头跟随', '鼠标跟随', '镜像方向']);
    expect(attributes('#camera-mirror')).toEqual([{ checked: '' }]);
    expect([text('#camera-status'), attributes('#camera-status')]).toEqual([['摄像头已关闭'], [{ 'aria-live': 'polite' }]]);
    expect(attributes('#camera-preview')).toEqual([{ hidden: '' }]);
    expect(attributes('#camera-video')).toEqual([{ width: '192', height: '144', muted: '', playsinline: '' }]);
    expect(text('.settings-note')).toEqual([
      '两个跟随选项互斥，也可都不勾选。摄像头只看向局部变化最明显的区域；画面整体晃动、光线突变或安静时自然回正。默认关闭，仅在本机处理，不录音、不保存画面。',
      '点击头部眨眼 · 点击可见的单只眼睛 wink · 拖动角色拎起。刘海会正常遮挡眼睛。',
    ]);

    expect([text('#eye-status'), text('.eye-art-note')]).toEqual([['自动眨眼 · 随机 2–5 秒'], ['原素材 446 : 207 · 默认锁定比例 · 左右以正面画面为准']]);
    expect(text('.eye-fields label')).toEqual(EYE_FIELDS.map(([label]) => label));
    expect(attributes('[data-eye-config]')).toEqual(
      EYE_FIELDS.map(([, field, type, step, min, max, name]) => ({
        'data-eye-config': field,
        type,
        step,
        min,
        max,
        'aria-label': name,
      })),
    );
    expect(text('[data-eye-blink]')).toEqual(['双眼眨眼', '画面左眼 Wink', '画面右眼 Wink']);
    expect(attributes('[data-eye-blink]')).toEqual([{ 'data-eye-blink': 'both' }, { 'data-eye-blink': 'left' }, { 'data-eye-blink': 'right' }]);
    expect(text('#eye-save')).toEqual(['导出配置']);
    expect(text('.eye-frame-row > span')).toEqual(['逐帧']);
    expect(found['#eye-side option'].map((o) => [o.attributes.value, o.text])).toEqual([
      ['both', '双眼'],
      ['left', '画面左眼'],
      ['right', '画面右眼'],
    ]);
    expect(attributes('#eye-frame')).toEqual([{ type: 'range', min: '0', max: '12', step: '1', value: '0', 'aria-label': '眼睛动画帧' }]);
    expect([text('#eye-frame-value'), text('#eye-auto'), text('#eye-error')]).toEqual([['0 / 12'], ['恢复自动眨眼'], ['']]);

    // Exactly the scene's controls start disabled: actions, toolbar, speed, pause and the two follow boxes.
    expect(attributes(':disabled').map((a) => a.id ?? a['data-action'])).toEqual([
      'reset',
      'bones',
      'turn',
      ...LAB_ACTIONS.map(([action]) => action),
      'speed',
      'pause',
      'camera-toggle',
      'mouse-toggle',
    ]);
    await page.close();
  });
});

describe('the desktop look', () => {
  it('hides every piece of lab furniture and gives the stage the whole window; without the class it is all there', async () => {
    const page = await pages.browser.newPage({ viewport: { width: 700, height: 520 } });
    await page.goto(`${pages.url}/pet.html`);
    await sceneReady(page);
    for (const selector of FURNITURE) {
      expect(await page.locator(selector).evaluateAll((all) => all.every((e) => getComputedStyle(e).display === 'none')), selector).toBe(true);
    }
    expect((await sceneState(page)).stageSize).toEqual([700, 520]);
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgba(0, 0, 0, 0)');

    await page.goto(`${pages.url}/pet.html?lab`);
    await sceneReady(page);
    for (const selector of FURNITURE) expect(await page.locator(selector).first().isVisible(), selector).toBe(true);
    expect(await page.evaluate(() => document.documentElement.classList.contains('desktop-pet'))).toBe(false);
    await page.close();
  });
});

/** What the layout steps change, read from computed styles. */
async function layout(page: Page) {
  return page.evaluate(() => {
    const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
    const columns = (selector: string) => style(selector).gridTemplateColumns.split(' ').length;
    const icon = document.querySelector('[data-action] .action-icon')!.getBoundingClientRect();
    const label = document.querySelector('[data-action] .action-icon + span')!.getBoundingClientRect();
    return {
      headerHeight: document.querySelector('header')!.getBoundingClientRect().height,
      workColumns: columns('.workspace'),
      actionColumns: columns('.actions'),
      iconAboveLabel: icon.bottom <= label.top,
      badge: style('.model-badge').display !== 'none',
      eyeColumns: columns('.eye-fields'),
      turn: style('#turn').display !== 'none' && (document.querySelector('#turn') as HTMLElement).offsetParent !== null,
    };
  });
}

describe('the lab layout steps', () => {
  it.each([
    [1280, { headerHeight: 88, workColumns: 2, actionColumns: 2, iconAboveLabel: false, badge: true, eyeColumns: 4, turn: true }],
    [851, { headerHeight: 88, workColumns: 2, actionColumns: 2, iconAboveLabel: false, badge: true, eyeColumns: 4, turn: true }],
    [850, { headerHeight: 68, workColumns: 1, actionColumns: 5, iconAboveLabel: true, badge: false, eyeColumns: 4, turn: true }],
    [650, { headerHeight: 68, workColumns: 1, actionColumns: 5, iconAboveLabel: true, badge: false, eyeColumns: 2, turn: true }],
    [420, { headerHeight: 68, workColumns: 1, actionColumns: 5, iconAboveLabel: true, badge: false, eyeColumns: 2, turn: false }],
  ])('at %i px wide', async (width, expected) => {
    const page = await pages.browser.newPage({ viewport: { width, height: 900 } });
    await page.goto(`${pages.url}/pet.html?lab`);
    await page.locator('#eye-settings summary').click();
    expect(await layout(page)).toEqual(expected);
    // The stage: min(62 % of the viewport height, 660 px), at least 450 px; the side panel 300 px wide.
    expect(await page.locator('#stage').evaluate((e) => e.clientHeight)).toBe(Math.max(450, Math.min(0.62 * 900, 660)));
    if (expected.workColumns === 2) expect(await page.locator('.panel').evaluate((e) => e.getBoundingClientRect().width)).toBe(300);
    await page.close();
  });
});

describe('the lab controls', () => {
  it('enables the controls once ready; action buttons choose the action and write title, description, source and the active button', async () => {
    const page = await openLab();
    await sceneReady(page);
    expect(await page.locator('button:disabled, input:disabled').count()).toBe(0);
    const readOuts = () =>
      page.evaluate(() => ({
        state: document.getElementById('state')!.textContent,
        title: document.getElementById('action-title')!.textContent,
        description: document.getElementById('description')!.textContent,
        source: document.getElementById('source-type')!.textContent,
        active: [...document.querySelectorAll<HTMLElement>('[data-action]')]
          .filter((b) => b.classList.contains('active') && b.getAttribute('aria-pressed') === 'true')
          .map((b) => b.dataset.action),
        notPressed: [...document.querySelectorAll('[data-action]')].filter((b) => b.getAttribute('aria-pressed') === 'false').length,
      }));
    expect(await readOuts()).toEqual({
      state: ActionTitles.breath,
      title: ActionTitles.breath,
      description: ActionDescriptions.breath,
      source: sourceLabel('breath'),
      active: ['breath'],
      notPressed: 5,
    });
    for (const [action] of [...LAB_ACTIONS.slice(1), LAB_ACTIONS[0]]) {
      await page.click(`[data-action="${action}"]`);
      expect(await readOuts(), action).toEqual({
        state: ActionTitles[action],
        title: ActionTitles[action],
        description: ActionDescriptions[action],
        source: sourceLabel(action),
        active: [action],
        notPressed: 5,
      });
      expect((await sceneState(page)).clip).toBe(ActionClips[action]);
    }
    // The elapsed time of the current action runs on.
    await expect.poll(() => page.locator('#elapsed').textContent(), { timeout: 30_000 }).toMatch(/^(?!0\.0 s$)\d+\.\d s$/);
    await page.close();
  });

  it('the speed slider sets the playback speed and its read-out', async () => {
    const page = await openLab();
    await sceneReady(page);
    const setSpeed = (value: string) =>
      page.locator('#speed').evaluate((input: HTMLInputElement, v) => {
        input.value = v;
        input.dispatchEvent(new Event('input', { bubbles: true }));
      }, value);
    for (const [value, shown] of [
      ['0.75', '0.75×'],
      ['1.5', '1.5×'],
      ['2', '2.0×'],
      ['1', '1.0×'],
      ['0.25', '0.25×'],
    ]) {
      await setSpeed(value);
      expect(await page.locator('#speed-value').textContent(), value).toBe(shown);
    }
    // At a quarter speed the scene clock runs at most a quarter as fast as the wall clock of the action.
    const before = await sceneState(page);
    await expect.poll(async () => (await sceneState(page)).actionElapsed - before.actionElapsed, { timeout: 30_000 }).toBeGreaterThan(1);
    const after = await sceneState(page);
    const sceneSeconds = after.time - before.time;
    expect(sceneSeconds).toBeGreaterThan(0);
    expect(sceneSeconds).toBeLessThanOrEqual(0.25 * (after.actionElapsed - before.actionElapsed) + 1e-6);
    await page.close();
  });

  it("turn, show bones and reset view (the orbit's leftover motion included)", async () => {
    const page = await openLab();
    await sceneReady(page);
    const stage = page.locator('#stage');
    await page.click('[data-action="breath"]'); // no walk of its own for at least 10 s of scene time

    await page.locator('#turn').evaluate((input: HTMLInputElement) => {
      input.value = '90';
      input.dispatchEvent(new Event('input', { bubbles: true }));
    });
    await expect.poll(async () => (await sceneState(page)).rootRotation[1], { timeout: 30_000 }).toBeCloseTo(Math.PI / 2, 6);

    // The skeleton is drawn in blue and green over the painted character on the pale stage.
    expect(await countPixels(stage, 'skeletonLine')).toBe(0);
    await page.check('#bones');
    await expect.poll(() => countPixels(stage, 'skeletonLine'), { timeout: 30_000 }).toBeGreaterThan(100);
    await stage.screenshot({ path: join(SHOTS, 'lab-bones-turned.png') });
    await page.uncheck('#bones');
    await expect.poll(() => countPixels(stage, 'skeletonLine'), { timeout: 30_000 }).toBe(0);

    // Zoom with the wheel and orbit by dragging the empty stage, then reset.
    const box = (await stage.boundingBox())!;
    await page.mouse.move(box.x + 30, box.y + 60);
    await page.mouse.wheel(0, -400);
    await expect.poll(async () => (await sceneState(page)).cameraZoom, { timeout: 30_000 }).toBeGreaterThan(1.05);
    await page.mouse.down();
    await page.mouse.move(box.x + 150, box.y + 80, { steps: 6 });
    await page.mouse.up();
    await expect.poll(async () => Math.abs((await sceneState(page)).cameraPosition[0]), { timeout: 30_000 }).toBeGreaterThan(0.1);

    // Breathing chosen again: its 10 s of scene time without a walk of its own cover the reset and the frames
    // after it, however long the steps above took on a busy machine.
    await page.click('[data-action="breath"]');
    await page.click('#reset');
    expect(await page.locator('#turn').inputValue()).toBe('0');
    const atCentre = (position: number[]) => position.map((value, i) => Math.abs(value - [0, 1.8, 9][i]) < 1e-9);
    const reset = await sceneState(page);
    expect(reset.cameraZoom).toBe(1);
    expect(atCentre(reset.cameraPosition)).toEqual([true, true, true]);
    // Back at the origin; a frame drawn since may already have lowered it the few millimetres that keep the
    // soles on the ground.
    expect([reset.root[0], reset.root[2]]).toEqual([0, 0]);
    expect(Math.abs(reset.root[1]!)).toBeLessThan(0.02);
    // Nothing left over from the orbit's damping moves the camera again in the frames that follow.
    await framesPassed(page, 10);
    const later = await sceneState(page);
    expect(later.rootRotation[1]).toBe(0);
    expect(later.cameraZoom).toBe(1);
    expect(atCentre(later.cameraPosition)).toEqual([true, true, true]);
    await page.close();
  });
});

describe('the lab follow settings', () => {
  it('the two follow boxes exclude each other, a camera that cannot be had leaves both off with its message, the mirror box mirrors the preview', async () => {
    const page = await pages.browser.newPage({ viewport: { width: 1280, height: 900 } });
    // No camera on this machine, whatever the browser would say otherwise.
    await page.addInitScript(() => {
      const refuse = () => Promise.reject(new DOMException('Requested device not found', 'NotFoundError'));
      Object.defineProperty(navigator, 'mediaDevices', { value: { getUserMedia: refuse }, configurable: true });
    });
    await page.goto(`${pages.url}/pet.html?lab`);
    await sceneReady(page);
    const follow = () =>
      page.evaluate(() => ({
        camera: (document.getElementById('camera-toggle') as HTMLInputElement).checked,
        mouse: (document.getElementById('mouse-toggle') as HTMLInputElement).checked,
        status: document.getElementById('camera-status')!.textContent,
      }));

    await page.check('#mouse-toggle');
    expect(await follow()).toEqual({ camera: false, mouse: true, status: '鼠标跟随 · 上下左右 ±20°' });
    await page.click('#camera-toggle'); // the camera's refusal unchecks it again at once
    expect((await follow()).mouse).toBe(false);
    await expect.poll(follow, { timeout: 30_000 }).toEqual({ camera: false, mouse: false, status: '没有找到摄像头' });
    expect(await page.locator('#camera-preview').isVisible()).toBe(false);
    await page.check('#mouse-toggle');
    expect(await follow()).toEqual({ camera: false, mouse: true, status: '鼠标跟随 · 上下左右 ±20°' });
    await page.uncheck('#mouse-toggle');
    expect(await follow()).toEqual({ camera: false, mouse: false, status: '视线跟随已关闭' });

    // How the preview would show (it is hidden without a stream, and a hidden element has no transform).
    const videoTransform = () =>
      page.locator('#camera-video').evaluate((video) => {
        const preview = video.parentElement!;
        const hidden = preview.hidden;
        preview.hidden = false;
        const transform = getComputedStyle(video).transform;
        preview.hidden = hidden;
        return transform;
      });
    expect(await videoTransform()).toBe('matrix(-1, 0, 0, 1, 0, 0)');
    await page.uncheck('#camera-mirror');
    await expect.poll(videoTransform, { timeout: 30_000 }).toBe('none');
    await page.check('#camera-mirror');
    await expect.poll(videoTransform, { timeout: 30_000 }).toBe('matrix(-1, 0, 0, 1, 0, 0)');
    await page.close();
  });
});
