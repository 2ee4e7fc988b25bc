/**
 * The panel document in Chromium: its structure and texts, the look of the submenus, the menu's fit into
 * small windows; then, with a stand-in for the host channel, start-up, the pet-status marks, every control's
 * command and the panel hiding (or staying open when the host refuses).
 */
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';

import { hostChannelStandIn } from '../../../tests/browser/support/hostChannelStandIn';
import { usePagesInChromium } from '../../../tests/browser/support/pagesInChromium';

/** Where the screenshots go, to be looked at. */
const SHOTS = process.env.PANEL_SHOTS ?? '/tmp/mossle-panel-shots';

const pages = usePagesInChromium();
/** Conditions are waited for generously: the machine may be busy. */
const POLL = { timeout: 15_000 };

beforeAll(() => {
  mkdirSync(SHOTS, { recursive: true });
});

interface OpenOptions {
  /** With a host channel stand-in answering `panel_page` with this page. */
  host?: 'menu' | 'updates';
  viewport?: { width: number; height: number };
  scale?: number;
}

async function openPanel(options: OpenOptions = {}): Promise<Page> {
  const context = await pages.browser.newContext({
    viewport: options.viewport ?? { width: 380, height: 300 },
    deviceScaleFactor: options.scale ?? 1,
  });
  const page = await context.newPage();
  const errors: string[] = [];
  pageErrors.set(page, errors);
  page.on('pageerror', (error) => errors.push(error.message));
  if (options.host) await page.addInitScript(hostChannelStandIn, { answers: { panel_page: options.host } });
  await page.goto(`${pages.url}/panel.html`);
  await page.waitForFunction(() => document.body.className !== '');
  return page;
}

const pageErrors = new WeakMap<Page, string[]>();

/** Closes the page; its scripts must not have thrown. */
async function done(page: Page): Promise<void> {
  await page.context().close();
  expect(pageErrors.get(page)).toEqual([]);
}

type Call = [string, Record<string, unknown>];
/** Commands that report the window's shape as it is laid out; they have tests of their own (`shapeCalls`). */
const SHAPE = 'set_panel_shape';
const allCalls = (page: Page) => page.evaluate(() => (window as unknown as { hostStandIn: { calls: Call[] } }).hostStandIn.calls);
/** The commands the page sent for what the user did and what the host told it. */
const calls = async (page: Page) => (await allCalls(page)).filter(([command]) => command !== SHAPE);
/** The shapes the page reported, oldest first. */
const shapeCalls = async (page: Page) => (await allCalls(page)).filter(([command]) => command === SHAPE).map(([, args]) => args.rects as number[] | null);
const clearCalls = (page: Page) => page.evaluate(() => void ((window as any).hostStandIn.calls.length = 0));
const emit = (page: Page, name: string, payload: unknown) =>
  page.evaluate(([n, p]) => (window as any).hostStandIn.emit(n, p), [name, payload] as const);

/** Waits until the stand-in has seen at least `count` commands (shape reports aside), and returns them. */
async function callsWhen(page: Page, count: number): Promise<Call[]> {
  await page.waitForFunction(
    ([n, shape]) => (window as any).hostStandIn.calls.filter(([command]: [string]) => command !== shape).length >= n,
    [count, SHAPE] as const,
  );
  return calls(page);
}

describe('the document', () => {
  it('has the menu and the hidden update page, in order, with their texts and attributes', async () => {
    const page = await openPanel();
    const read = await page.evaluate(() => {
      const menu = document.querySelector('#menu')!;
      const item = (e: Element) => ({
        tag: e.tagName.toLowerCase(),
        id: e.id || undefined,
        className: e.className || undefined,
        text: e.textContent,
        data: { ...(e as HTMLElement).dataset },
        role: e.getAttribute('role') ?? undefined,
        pressed: e.getAttribute('aria-pressed') ?? undefined,
        popup: e.getAttribute('aria-haspopup') ?? undefined,
      });
      return {
        lang: document.documentElement.lang,
        title: document.title,
        bodyClass: document.body.className,
        menu: { tag: menu.tagName.toLowerCase(), className: menu.className, label: menu.getAttribute('aria-label'), hidden: (menu as HTMLElement).hidden },
        list: [...menu.querySelector(':scope > .menu-list')!.children].map((child) => ({
          ...item(child),
          trigger: child.querySelector('.menu-trigger') && item(child.querySelector('.menu-trigger')!),
          chevron: child.querySelector('.menu-trigger > .chevron')?.textContent,
          submenu: child.querySelector('.submenu') && item(child.querySelector('.submenu')!),
          options: [...child.querySelectorAll('.submenu > button')].map((b) => ({
            ...item(b),
            check: b.querySelector(':scope > .check')?.textContent,
            label: b.querySelector(':scope > span:first-child:not(.check)')?.textContent,
          })),
          checkMark: child.id === 'gravity' ? child.querySelector(':scope > .check')?.textContent : undefined,
        })),
        updates: (() => {
          const updates = document.querySelector('#updates') as HTMLElement;
          return { tag: updates.tagName.toLowerCase(), hidden: updates.hidden, afterMenu: menu.nextElementSibling === updates };
        })(),
      };
    });
    await done(page);

    expect(read).toMatchObject({
      lang: 'zh-CN',
      title: 'Mossle · 菜单',
      bodyClass: 'menu-page',
      menu: { tag: 'nav', className: 'menu-shell', label: 'Mossle菜单', hidden: false },
      updates: { tag: 'main', hidden: true, afterMenu: true },
    });
    const [follow, actions, sizes, ...commands] = read.list;
    const row = (submenu: string, trigger: string, id: string) => ({
      className: 'menu-row has-submenu',
      data: { submenu },
      trigger: { tag: 'button', className: 'menu-trigger', popup: 'true', text: `${trigger}›` },
      chevron: '›',
      submenu: { id, className: 'submenu', role: 'menu' },
    });
    expect(follow).toMatchObject(row('follow', '跟随', 'follow-options'));
    expect(actions).toMatchObject(row('actions', '动作', 'actions'));
    expect(sizes).toMatchObject(row('sizes', '大小', 'sizes'));
    expect(follow.options.map((o) => [o.data.follow, o.text, o.check])).toEqual([
      ['off', '无✓', '✓'],
      ['mouse', '跟随鼠标✓', '✓'],
      ['camera', '跟随摄像头✓', '✓'],
    ]);
    expect(actions.options.map((o) => [o.data.action, o.text])).toEqual([
      ['breath', '待机'],
      ['walk', '走路'],
      ['wave', '挥手'],
      ['dance', '跳舞'],
      ['jump', '跳跃'],
    ]);
    expect(sizes.options.map((o) => [o.label, o.data.width, o.check])).toEqual([
      ['1x', '160', '✓'],
      ['2x', '320', '✓'],
      ['3x', '480', '✓'],
      ['4x', '640', '✓'],
      ['5x', '800', '✓'],
      ['super big cup', '1600', '✓'],
    ]);
    expect(commands.map((c) => [c.tag, c.id, c.className, c.text])).toEqual([
      ['button', 'check-updates', 'menu-command separated', '检查更新'],
      ['button', 'initialize', 'menu-command separated', '初始化'],
      ['button', 'gravity', expect.stringMatching(/^menu-command( active)?$/), '重力✓'],
      ['button', 'quit', 'menu-command separated', '退出程序'],
    ]);
    expect(commands[2]).toMatchObject({ pressed: 'true', checkMark: '✓' });
  });

  it('opens each submenu on hover only, to the right of the list and level with its top', async () => {
    const page = await openPanel();
    const list = (await page.locator('.menu-list').boundingBox())!;
    expect(list).toMatchObject({ x: 6, y: 2, width: 160, height: 196 });
    for (const [row, submenu] of [
      ['follow', '#follow-options'],
      ['actions', '#actions'],
      ['sizes', '#sizes'],
    ]) {
      await expect.poll(() => page.locator(submenu).isVisible(), POLL).toBe(false);
      await page.click(`[data-submenu="${row}"] > .menu-trigger`);
      await page.mouse.move(370, 290); // off the menu: a click leaves nothing open
      await expect.poll(() => page.locator(submenu).isVisible(), POLL).toBe(false);
      await page.hover(`[data-submenu="${row}"] > .menu-trigger`);
      await expect.poll(() => page.locator(submenu).isVisible(), POLL).toBe(true);
      expect(await page.locator(submenu).boundingBox()).toMatchObject({ x: list.x + 160, y: list.y, width: 132 });
      expect(await page.$eval(`[data-submenu="${row}"] > .menu-trigger`, (e) => getComputedStyle(e).backgroundColor)).toBe(
        'rgb(236, 236, 236)',
      );
      await page.screenshot({ path: join(SHOTS, `browser-submenu-${row}.png`) });
    }
    await done(page);
  });

  it('shows a check mark only on active items, and the look of list and items', async () => {
    const page = await openPanel({ host: 'menu' });
    await emit(page, 'pet-status', { width: 480, followMode: 'mouse', mode: 'walk', gravityEnabled: true });
    await page.waitForFunction(() => document.querySelector('[data-width="480"]')!.classList.contains('active'));
    const look = await page.evaluate(() => {
      const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
      const checkShown = (selector: string) => style(`${selector} .check`).visibility === 'visible';
      return {
        checks: {
          activeSize: checkShown('[data-width="480"]'),
          otherSize: checkShown('[data-width="640"]'),
          activeFollow: checkShown('[data-follow="mouse"]'),
          gravity: checkShown('#gravity'),
        },
        list: [style('.menu-list').backgroundColor, style('.menu-list').borderRadius, style('.menu-list').boxShadow],
        body: [style('body').fontSize, style('body').color, style('body').backgroundColor],
        command: [style('#initialize').height, style('#initialize').paddingLeft, style('#initialize').borderTop],
        option: [style('[data-width="480"]').height, style('[data-width="480"]').paddingLeft],
        lastCorners: style('#quit').borderBottomLeftRadius,
        chevron: [style('.chevron').fontSize, style('.chevron').fontWeight],
        check: style('.check').fontSize,
      };
    });
    await done(page);
    expect(look).toEqual({
      checks: { activeSize: true, otherSize: false, activeFollow: true, gravity: true },
      list: ['rgb(255, 255, 255)', '8px', 'rgba(0, 0, 0, 0.2) 0px 4px 18px 0px'],
      body: ['12px', 'rgb(17, 17, 17)', 'rgba(0, 0, 0, 0)'],
      command: ['28px', '11px', '1px solid rgb(229, 229, 229)'],
      option: ['28px', '10px'],
      lastCorners: '8px',
      chevron: ['20px', '300'],
      check: '16px',
    });
  });

  it('fits the menu into small windows and never enlarges it', async () => {
    const page = await openPanel();
    const cases: [number, number, number][] = [
      [162, 300, 0.5],
      [100, 300, 0.4],
      [400, 400, 1],
      [380, 150, 138 / 196],
    ];
    for (const [width, height, scale] of cases) {
      await page.setViewportSize({ width, height });
      const shown = () => page.$eval('#menu', (menu) => Number(/^scale\(([\d.]+)\)$/.exec((menu as HTMLElement).style.transform)?.[1]));
      // The style keeps six significant digits.
      await expect.poll(async () => Math.abs((await shown()) - scale) < 1e-6, { ...POLL, message: `${width} × ${height}` }).toBe(true);
    }
    expect(await page.$eval('#menu', (e) => getComputedStyle(e).transformOrigin)).toBe('0px 0px');
    await done(page);
  });

  it('outside the application, the controls change nothing and Escape raises no error', async () => {
    const page = await openPanel();
    await page.hover('[data-submenu="sizes"] > .menu-trigger');
    await page.click('[data-width="1600"]');
    await page.click('#gravity');
    await page.keyboard.press('Escape');
    expect(await page.$eval('#gravity', (e) => [e.className, e.getAttribute('aria-pressed')])).toEqual(['menu-command', 'false']);
    await page.click('#check-updates');
    await expect.poll(() => page.evaluate(() => document.body.className), POLL).toBe('update-page');
    expect(await page.evaluate(() => [document.querySelector<HTMLElement>('#menu')!.hidden, document.querySelector<HTMLElement>('#updates')!.hidden])).toEqual([true, false]);
    await done(page);
  });
});

describe('inside the application', () => {
  it('starts on the page the host names and asks the pet for its status', async () => {
    for (const start of ['menu', 'updates'] as const) {
      const page = await openPanel({ host: start });
      const seen = await callsWhen(page, 2);
      expect(seen).toEqual([
        ['panel_page', {}],
        ['pet_command', { command: { type: 'status' } }],
      ]);
      expect(await page.evaluate(() => document.body.className)).toBe(start === 'menu' ? 'menu-page' : 'update-page');
      expect(await page.evaluate(() => [document.querySelector<HTMLElement>('#menu')!.hidden, document.querySelector<HTMLElement>('#updates')!.hidden])).toEqual(
        start === 'menu' ? [false, true] : [true, false],
      );
      await done(page);
    }
  });

  it('marks exactly what the pet status names', async () => {
    const page = await openPanel({ host: 'menu' });
    const marked = () =>
      page.evaluate(() => ({
        active: [...document.querySelectorAll('.submenu .active')].map((e) => e.textContent!.replace('✓', '')),
        gravity: [document.querySelector('#gravity')!.classList.contains('active'), document.querySelector('#gravity')!.getAttribute('aria-pressed')],
      }));
    const cases: [string, unknown, string[], boolean][] = [
      ['size, camera and dance', { width: 640, followMode: 'camera', mode: 'dance', gravityEnabled: true }, ['跟随摄像头', '跳舞', '4x'], true],
      ['gravity off', { width: 1600, followMode: 'off', mode: 'breath', gravityEnabled: false }, ['无', '待机', 'super big cup'], false],
      ['no gravityEnabled keeps gravity on', { width: 160, followMode: 'mouse', mode: 'walk' }, ['跟随鼠标', '走路', '1x'], true],
      ['gravity is off only when exactly false', { width: 320, followMode: 'x', mode: 'lift', gravityEnabled: 0 }, ['2x'], true],
      ['a width as text matches no size', { width: '800', followMode: 'off', mode: 'jump', gravityEnabled: false }, ['无', '跳跃'], false],
      ['what is not a record changes nothing', 'status', ['无', '跳跃'], false],
      ['an empty record clears the marks and keeps gravity on', {}, [], true],
    ];
    for (const [name, status, active, gravity] of cases) {
      await emit(page, 'pet-status', status);
      await expect.poll(marked, { ...POLL, message: name }).toEqual({ active, gravity: [gravity, String(gravity)] });
    }
    await done(page);
  });

  it('sends each choice to the pet and hides the panel once the host has taken it', async () => {
    const page = await openPanel({ host: 'menu' });
    await callsWhen(page, 2);
    const cases: [string | null, string, unknown][] = [
      ['follow', '[data-follow="off"]', { type: 'follow', mode: 'off' }],
      ['follow', '[data-follow="mouse"]', { type: 'follow', mode: 'mouse' }],
      ['follow', '[data-follow="camera"]', { type: 'follow', mode: 'camera' }],
      ...(['breath', 'walk', 'wave', 'dance', 'jump'] as const).map((action): [string, string, unknown] => ['actions', `[data-action="${action}"]`, { type: 'action', action }]),
      ...[160, 320, 480, 640, 800, 1600].map((width): [string, string, unknown] => ['sizes', `[data-width="${width}"]`, { type: 'size', width }]),
      [null, '#initialize', { type: 'reset' }],
      [null, '#gravity', { type: 'gravity', enabled: false }],
      [null, '#gravity', { type: 'gravity', enabled: true }],
    ];
    for (const [row, selector, command] of cases) {
      await clearCalls(page);
      if (row) await page.hover(`[data-submenu="${row}"] > .menu-trigger`);
      await page.click(selector);
      expect(await callsWhen(page, 2), selector).toEqual([
        ['pet_command', { command }],
        ['hide_panel', {}],
      ]);
    }
    // The biggest size goes out as a number.
    await clearCalls(page);
    await page.hover('[data-submenu="sizes"] > .menu-trigger');
    await page.click('[data-width="1600"]');
    const [[, args]] = await callsWhen(page, 1);
    expect(typeof (args.command as { width: unknown }).width).toBe('number');
    await done(page);
  });

  it('stays open when the host refuses the command', async () => {
    const page = await openPanel({ host: 'menu' });
    await callsWhen(page, 2);
    await page.evaluate(() => (window as any).hostStandIn.failing.push('pet_command'));
    await clearCalls(page);
    await page.hover('[data-submenu="actions"] > .menu-trigger');
    await page.click('[data-action="wave"]');
    await page.click('#initialize');
    await callsWhen(page, 2);
    // A later command that the host answers proves nothing else was queued behind the refused ones.
    await page.evaluate(() => ((window as any).hostStandIn.failing.length = 0));
    await page.click('#quit');
    expect(await callsWhen(page, 3)).toEqual([
      ['pet_command', { command: { type: 'action', action: 'wave' } }],
      ['pet_command', { command: { type: 'reset' } }],
      ['quit', {}],
    ]);
    await done(page);
  });

  it('goes to the update page through the host, which then names the page', async () => {
    const page = await openPanel({ host: 'menu' });
    await callsWhen(page, 2);
    await clearCalls(page);
    await page.click('#check-updates');
    expect(await callsWhen(page, 1)).toEqual([['show_panel', { page: 'updates' }]]);
    expect(await page.evaluate(() => document.body.className)).toBe('update-page');
    await emit(page, 'panel-page', 'updates');
    expect(await callsWhen(page, 2)).toEqual([
      ['show_panel', { page: 'updates' }],
      ['pet_command', { command: { type: 'status' } }],
    ]);
    await emit(page, 'panel-page', 'menu');
    await expect.poll(() => page.evaluate(() => document.body.className), POLL).toBe('menu-page');
    await done(page);
  });

  it('hides on Escape on both pages, closing any submenu held open', async () => {
    const page = await openPanel({ host: 'menu' });
    await callsWhen(page, 2);
    for (const shown of ['menu', 'updates']) {
      await emit(page, 'panel-page', shown);
      await expect.poll(() => page.evaluate(() => document.body.className), POLL).toBe(`${shown === 'menu' ? 'menu' : 'update'}-page`);
      await page.evaluate(() => document.querySelector('[data-submenu="sizes"]')!.classList.add('open'));
      await clearCalls(page);
      await page.keyboard.press('Escape');
      expect(await callsWhen(page, 1), shown).toEqual([['hide_panel', {}]]);
      expect(await page.$eval('[data-submenu="sizes"]', (row) => [row.className, row.querySelector('.menu-trigger')!.getAttribute('aria-expanded')])).toEqual([
        'menu-row has-submenu',
        'false',
      ]);
    }
    await done(page);
  });

  it('closes a held-open submenu when the pointer leaves the menu or a trigger is clicked', async () => {
    const page = await openPanel({ host: 'menu' });
    const hold = () => page.evaluate(() => document.querySelector('[data-submenu="actions"]')!.classList.add('open'));
    const open = () => page.evaluate(() => document.querySelector('[data-submenu="actions"]')!.classList.contains('open'));
    await hold();
    await page.mouse.move(60, 60);
    await page.mouse.move(370, 290);
    await expect.poll(open, POLL).toBe(false);
    await hold();
    expect(await page.locator('#actions').isVisible()).toBe(true);
    await page.click('[data-submenu="follow"] > .menu-trigger');
    await expect.poll(open, POLL).toBe(false);
    await done(page);
  });
});

describe('the menu at the cursor', () => {
  /** The list's box and, when one is open, the open submenu's, in CSS pixels. */
  const boxes = (page: Page) =>
    page.evaluate(() => {
      const box = (e: Element | null) => {
        if (!e) return null;
        const r = e.getBoundingClientRect();
        return { x: Math.round(r.x), y: Math.round(r.y), width: Math.round(r.width), height: Math.round(r.height) };
      };
      return { list: box(document.querySelector('.menu-list')), submenu: box(document.querySelector('.menu-row.open > .submenu')) };
    });

  it('puts a corner of the card at the cursor and turns the card and its submenus round near the edges', async () => {
    const page = await openPanel({ host: 'menu' });
    await callsWhen(page, 2);
    const cases: [string, { x: number; y: number }, { x: number; y: number }, { x: number; y: number }][] = [
      // name, cursor in the window, the list's top-left, the sizes submenu's top-left
      ['right and down', { x: 20, y: 30 }, { x: 20, y: 30 }, { x: 180, y: 30 }],
      ['near the right edge: left of the cursor, submenus to the left', { x: 360, y: 30 }, { x: 200, y: 30 }, { x: 68, y: 30 }],
      ['near the bottom right corner: up and left', { x: 355, y: 280 }, { x: 195, y: 84 }, { x: 63, y: 84 }],
      ['near the bottom: upwards', { x: 10, y: 250 }, { x: 10, y: 54 }, { x: 170, y: 54 }],
    ];
    for (const [name, anchor, list, submenu] of cases) {
      await page.mouse.move(1, 299);
      await emit(page, 'panel-anchor', anchor);
      await emit(page, 'panel-page', 'menu');
      await expect.poll(async () => (await boxes(page)).list, { ...POLL, message: name }).toMatchObject({ ...list, width: 160, height: 196 });
      await page.hover('[data-submenu="sizes"] > .menu-trigger');
      await expect.poll(async () => (await boxes(page)).submenu, { ...POLL, message: name }).toMatchObject({ ...submenu, width: 132 });
      await page.screenshot({ path: join(SHOTS, `browser-anchor-${anchor.x}-${anchor.y}.png`) });
    }
    await done(page);
  });

  it('tells the host its shape: the card and the open submenu with rounded corners, the whole window on the update page', async () => {
    const page = await openPanel({ host: 'menu', scale: 2 });
    await callsWhen(page, 2);
    await emit(page, 'panel-anchor', { x: 20, y: 30 });
    await page.hover('[data-submenu="actions"] > .menu-trigger');
    /** Whether the last shape reported covers a CSS pixel. */
    const covers = async (x: number, y: number) => {
      const rects = (await shapeCalls(page)).at(-1);
      if (!rects) return rects === null;
      for (let i = 0; i < rects.length; i += 4) {
        const [rx, ry, rw, rh] = rects.slice(i, i + 4);
        if (rx <= x * 2 && x * 2 < rx + rw && ry <= y * 2 && y * 2 < ry + rh) return true;
      }
      return false;
    };
    await expect.poll(() => covers(180 + 66, 30 + 50), { ...POLL, message: 'the open submenu' }).toBe(true);
    const points: [string, number, number, boolean][] = [
      ['the list', 100, 100, true],
      ['the list top-left corner pixel (rounded off)', 20, 30, false],
      ['just inside the rounded corner', 23, 33, true],
      ['the list bottom edge', 100, 225, true],
      ['below the list', 100, 227, false],
      ['right of the submenu', 320, 60, false],
      ['the window corner', 2, 2, false],
      ['the window bottom right', 370, 290, false],
    ];
    for (const [name, x, y, covered] of points) expect(await covers(x, y), name).toBe(covered);
    await page.mouse.move(370, 290);
    await expect.poll(() => covers(180 + 66, 30 + 50), { ...POLL, message: 'submenu closed' }).toBe(false);
    await emit(page, 'panel-page', 'updates');
    await expect.poll(async () => (await shapeCalls(page)).at(-1), POLL).toBe(null);
    await done(page);
  });

  it('keeps the aimed-at submenu open while the pointer crosses other rows on its way there', async () => {
    const page = await openPanel({ host: 'menu' });
    await callsWhen(page, 2);
    await emit(page, 'panel-anchor', { x: 0, y: 0 });
    await page.hover('[data-submenu="sizes"] > .menu-trigger');
    const trigger = (await page.locator('[data-submenu="sizes"] > .menu-trigger').boundingBox())!;
    const target = (await page.locator('[data-width="160"]').boundingBox())!;
    const actionsRow = (await page.locator('[data-submenu="actions"]').boundingBox())!;
    // From "大小" straight to "1x": the path crosses the "动作" row.
    const from = { x: trigger.x + 60, y: trigger.y + trigger.height / 2 };
    const to = { x: target.x + target.width / 2, y: target.y + target.height / 2 };
    let crossed = false;
    for (let step = 1; step <= 12; step += 1) {
      const x = from.x + ((to.x - from.x) * step) / 12;
      const y = from.y + ((to.y - from.y) * step) / 12;
      await page.mouse.move(x, y);
      if (x < actionsRow.x + actionsRow.width && y >= actionsRow.y && y < actionsRow.y + actionsRow.height) {
        crossed = true;
        expect(await page.locator('#sizes').isVisible(), `at ${x},${y} over "动作"`).toBe(true);
        expect(await page.locator('#actions').isVisible()).toBe(false);
      }
    }
    expect(crossed).toBe(true);
    await clearCalls(page);
    await page.mouse.down();
    await page.mouse.up();
    expect(await callsWhen(page, 2)).toEqual([
      ['pet_command', { command: { type: 'size', width: 160 } }],
      ['hide_panel', {}],
    ]);
    await done(page);
  });

  it('lets a crossed row take over once the pointer rests on it, or leaves the path at once', async () => {
    const page = await openPanel({ host: 'menu' });
    await emit(page, 'panel-anchor', { x: 0, y: 0 });
    await page.hover('[data-submenu="sizes"] > .menu-trigger');
    const trigger = (await page.locator('[data-submenu="sizes"] > .menu-trigger').boundingBox())!;
    // Up and right onto "动作", then resting there.
    await page.mouse.move(trigger.x + 60, trigger.y + 14);
    await page.mouse.move(trigger.x + 80, trigger.y - 14);
    await expect.poll(() => page.locator('#actions').isVisible(), POLL).toBe(true);
    expect(await page.locator('#sizes').isVisible()).toBe(false);
    // Straight down onto "大小" again (away from the actions submenu): it takes over at once.
    await page.mouse.move(trigger.x + 80, trigger.y + 14);
    expect(await page.locator('#sizes').isVisible()).toBe(true);
    await done(page);
  });

  it('opens again with nothing lit from the last choice', async () => {
    const page = await openPanel({ host: 'menu' });
    await callsWhen(page, 2);
    await page.click('#initialize');
    await callsWhen(page, 4);
    await emit(page, 'panel-anchor', { x: 20, y: 40 });
    await emit(page, 'panel-page', 'menu');
    await expect.poll(() => page.evaluate(() => document.activeElement === document.body), POLL).toBe(true);
    await page.mouse.move(60, 52); // over "跟随" now
    const lit = await page.evaluate(() =>
      [...document.querySelectorAll('.menu-list button')].filter((b) => getComputedStyle(b).backgroundColor === 'rgb(236, 236, 236)').map((b) => b.textContent),
    );
    expect(lit).toEqual(['跟随›']);
    await done(page);
  });

  it('says in the follow submenu why the camera could not follow, until a follow mode is chosen', async () => {
    const page = await openPanel({ host: 'menu' });
    await callsWhen(page, 2);
    const note = () => page.evaluate(() => {
      const n = document.querySelector<HTMLElement>('#follow-note')!;
      return { shown: !n.hidden, text: n.textContent, dot: document.querySelector('[data-submenu="follow"]')!.classList.contains('has-note') };
    });
    expect(await note()).toEqual({ shown: false, text: '', dot: false });
    await emit(page, 'camera-status', { enabled: false, requested: false, mirror: true, reason: 'error', status: '没有找到摄像头', error: '没有找到摄像头' });
    await expect.poll(note, POLL).toEqual({ shown: true, text: '没有找到摄像头', dot: true });
    await emit(page, 'camera-status', { enabled: false, requested: false, mirror: true, reason: 'off', status: '摄像头已关闭', error: '' });
    await emit(page, 'panel-page', 'menu');
    expect(await note(), 'kept over later reports and openings').toEqual({ shown: true, text: '没有找到摄像头', dot: true });
    await page.hover('[data-submenu="follow"] > .menu-trigger');
    await page.screenshot({ path: join(SHOTS, 'browser-follow-note.png') });
    await page.click('[data-follow="mouse"]');
    await expect.poll(note, POLL).toEqual({ shown: false, text: '', dot: false });
    await done(page);
  });
});
