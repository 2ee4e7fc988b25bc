/**
 * The update page in the built panel document, in Chromium, with a stand-in for the host's channel: the
 * test plays the updater (check, download reports, install result) and the page must show each state
 * with the right texts and controls.
 */
import { mkdirSync } from 'node:fs';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import { usePagesInChromium } from '../../../../tests/browser/support/pagesInChromium';
import { fakeChannel, type FakeChannelOptions, type ServiceCall } from './fakeChannel';

const SHOTS = process.env.UPDATE_SHOTS ?? '/tmp/mossle-update-shots';
const ENDPOINT = 'https://releases.example.org/mossle/latest.json';
const pages = usePagesInChromium();

interface FakeApi {
  hostCalls: [string, unknown][];
  serviceCalls: ServiceCall[];
  open(operation: string): ServiceCall | undefined;
  settle(id: number, value: unknown): void;
  fail(id: number, error: string): void;
  report(id: number, event: unknown): void;
  sendEvent(name: string, payload: unknown): void;
}
declare const window: { fakeChannel: FakeApi };

async function openPanel(options: Partial<FakeChannelOptions> = {}): Promise<Page> {
  const page = await pages.browser.newPage({ viewport: { width: 360, height: 390 } });
  page.on('pageerror', (error) => console.error('[page]', error.message));
  await page.addInitScript(fakeChannel, { version: '0.1.1', endpoint: ENDPOINT, panelPage: 'updates', ...options });
  await page.goto(`${pages.url}/panel.html`);
  return page;
}

/** Waits for the page to make a service call and returns its id. */
async function nextCall(page: Page, operation: string): Promise<ServiceCall> {
  const handle = await page.waitForFunction((op) => window.fakeChannel.open(op), operation, { timeout: 20_000 });
  return (await handle.jsonValue()) as ServiceCall;
}

const settle = (page: Page, id: number, value: unknown) => page.evaluate(([i, v]) => window.fakeChannel.settle(i as number, v), [id, value] as const);
const failCall = (page: Page, id: number, error: string) => page.evaluate(([i, e]) => window.fakeChannel.fail(i, e), [id, error] as const);
const report = (page: Page, id: number, event: unknown) => page.evaluate(([i, e]) => window.fakeChannel.report(i as number, e), [id, event] as const);

async function expectText(page: Page, selector: string, text: string): Promise<void> {
  await page.waitForFunction(([s, t]) => document.querySelector(s)?.textContent === t, [selector, text] as const, { timeout: 20_000 }).catch(async () => {
    expect(await page.textContent(selector), selector).toBe(text);
  });
}

/** What the controls show: [upgrade hidden, upgrade disabled, retry hidden, back disabled, close disabled]. */
async function controls(page: Page): Promise<Record<string, boolean>> {
  return page.evaluate(() => {
    const b = (id: string) => document.getElementById(id) as HTMLButtonElement;
    return {
      upgradeHidden: b('upgrade').hidden,
      upgradeDisabled: b('upgrade').disabled,
      retryHidden: b('retry').hidden,
      backDisabled: b('back').disabled,
      closeDisabled: b('close').disabled,
    };
  });
}

/** Opens the page, answers its check with an update of 0.2.0, and returns the held update's id. */
async function pageWithUpdate(notes = 'Bug fixes\nand a new dance'): Promise<{ page: Page; rid: number }> {
  const page = await openPanel();
  const check = await nextCall(page, 'updater_check');
  expect(check.args).toEqual({ timeout: 30_000 });
  await settle(page, check.id, { rid: 7, version: '0.2.0', currentVersion: '0.1.1', notes, date: '' });
  await expectText(page, '#update-status', '发现新版本');
  return { page, rid: 7 };
}

describe('update page, installer flow', () => {
  it('shows the running version, checks at once, and shows an offer with its notes', async () => {
    const { page } = await pageWithUpdate();
    expect(await page.textContent('#current-version')).toBe('0.1.1');
    expect(await page.textContent('#new-version')).toBe('新版本 0.2.0');
    expect(await page.isVisible('#new-version')).toBe(true);
    expect(await page.textContent('#notes')).toBe('Bug fixes\nand a new dance');
    expect(await page.textContent('#upgrade')).toBe('立即升级');
    expect(await page.textContent('#update-hint')).toBe('下载完成后验证签名，安装成功后自动重启。');
    expect(await controls(page)).toEqual({ upgradeHidden: false, upgradeDisabled: false, retryHidden: false, backDisabled: false, closeDisabled: false });
    expect(await page.evaluate(() => document.body.className)).toBe('update-page');
    mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: `${SHOTS}/available.png` });
    await page.close();
  });

  it('says when there are no release notes, and checks only once at a time', async () => {
    const page = await openPanel();
    const first = await nextCall(page, 'updater_check');
    await expectText(page, '#update-status', '正在读取线上版本…');
    expect(await controls(page)).toMatchObject({ retryHidden: true, backDisabled: true, closeDisabled: false });
    await page.evaluate(() => window.fakeChannel.sendEvent('panel-page', 'updates')); // shown again while checking
    await settle(page, first.id, { rid: 1, version: '0.2.0', currentVersion: '0.1.1', notes: '', date: '' });
    await expectText(page, '#notes', '此版本未提供更新说明。');
    const checks = await page.evaluate(() => window.fakeChannel.serviceCalls.filter((c) => c.operation === 'updater_check').length);
    expect(checks).toBe(1);

    // The next check releases the held update first.
    await page.click('#retry');
    const close = await nextCall(page, 'updater_close');
    expect(close.args).toEqual({ rid: 1 });
    await settle(page, close.id, null);
    const second = await nextCall(page, 'updater_check');
    await settle(page, second.id, null);
    await expectText(page, '#update-status', '当前已是最新版本。');
    expect(await page.isVisible('#new-version')).toBe(false);
    expect(await page.textContent('#notes')).toBe('');
    expect(await controls(page)).toMatchObject({ upgradeHidden: true, retryHidden: false, backDisabled: false });
    await page.close();
  });

  it('counts 1000 bytes in pieces of 250 and then installs and restarts', async () => {
    const { page, rid } = await pageWithUpdate();
    await page.click('#upgrade');
    const install = await nextCall(page, 'updater_download_and_install');
    expect(install.args).toEqual({ rid });
    await expectText(page, '#download-status', '下载中…');
    expect(await controls(page)).toEqual({ upgradeHidden: false, upgradeDisabled: true, retryHidden: true, backDisabled: true, closeDisabled: true });
    await report(page, install.id, { event: 'Started', data: { contentLength: 1000 } });
    await expectText(page, '#download-status', '0%');
    for (const percent of [25, 50, 75, 100]) {
      await report(page, install.id, { event: 'Progress', data: { chunkLength: 250 } });
      await expectText(page, '#download-status', `${percent}%`);
      expect(await page.evaluate(() => (document.getElementById('progress') as HTMLProgressElement).value)).toBe(percent);
    }
    await expectText(page, '#update-status', '正在下载更新…');
    expect(await page.textContent('#new-version')).toBe('新版本 0.2.0'); // stays during the download
    expect(await page.isVisible('#retry')).toBe(false);
    expect(await page.isVisible('#progress')).toBe(true);
    await page.screenshot({ path: `${SHOTS}/downloading.png` });
    await report(page, install.id, { event: 'Finished' });
    await expectText(page, '#update-status', '正在验证签名并安装…');
    await settle(page, install.id, null);
    await expectText(page, '#update-status', '安装完成，正在重启…');
    await nextCall(page, 'process_restart');
    expect(await controls(page)).toMatchObject({ upgradeDisabled: true, retryHidden: true, backDisabled: true, closeDisabled: true });
    await page.close();
  });

  it('keeps the bar indeterminate without a length, and never shows more than 100%', async () => {
    const { page } = await pageWithUpdate();
    await page.click('#upgrade');
    const install = await nextCall(page, 'updater_download_and_install');
    await report(page, install.id, { event: 'Started', data: { contentLength: null } });
    for (let i = 0; i < 3; i++) await report(page, install.id, { event: 'Progress', data: { chunkLength: 4096 } });
    await expectText(page, '#download-status', '下载中…');
    expect(await page.evaluate(() => document.getElementById('progress')!.hasAttribute('value'))).toBe(false);
    await failCall(page, install.id, '下载安装包失败：服务器答复 HTTP 500');
    await expectText(page, '#update-status', '升级未完成：下载安装包失败：服务器答复 HTTP 500');
    expect(await controls(page)).toMatchObject({ upgradeHidden: true, retryHidden: false, backDisabled: false, closeDisabled: false });

    // Upgrade stays hidden until a new check offers the update again; then bytes past the length.
    await page.click('#retry');
    await settle(page, (await nextCall(page, 'updater_close')).id, null);
    await settle(page, (await nextCall(page, 'updater_check')).id, { rid: 8, version: '0.2.0', currentVersion: '0.1.1', notes: 'n', date: '' });
    await page.click('#upgrade');
    const again = await nextCall(page, 'updater_download_and_install');
    await report(page, again.id, { event: 'Started', data: { contentLength: 1000 } });
    await report(page, again.id, { event: 'Progress', data: { chunkLength: 800 } });
    await expectText(page, '#download-status', '80%');
    await report(page, again.id, { event: 'Progress', data: { chunkLength: 800 } });
    await expectText(page, '#download-status', '100%');
    expect(await page.evaluate(() => (document.getElementById('progress') as HTMLProgressElement).value)).toBe(100);
    await page.close();
  });

  it('hides the panel on Escape during a download, which goes on', async () => {
    const { page } = await pageWithUpdate();
    await page.click('#upgrade');
    const install = await nextCall(page, 'updater_download_and_install');
    await report(page, install.id, { event: 'Started', data: { contentLength: 1000 } });
    expect((await controls(page)).closeDisabled).toBe(true);
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => window.fakeChannel.hostCalls.some(([c]) => c === 'hide_panel'));
    await report(page, install.id, { event: 'Progress', data: { chunkLength: 500 } });
    await expectText(page, '#download-status', '50%');
    expect(await page.evaluate(() => window.fakeChannel.serviceCalls.filter((c) => c.operation === 'updater_download_and_install').length)).toBe(1);
    await page.close();
  });

  it('shows check failures as they come, and says in plain words when a build does not update itself', async () => {
    const page = await openPanel();
    await failCall(page, (await nextCall(page, 'updater_check')).id, '读取更新清单失败：服务器答复 HTTP 404');
    await expectText(page, '#update-status', '读取更新清单失败：服务器答复 HTTP 404');
    expect(await controls(page)).toMatchObject({ upgradeHidden: true, retryHidden: false });
    await page.click('#back');
    await page.waitForFunction(() => window.fakeChannel.hostCalls.some(([c, a]) => c === 'show_panel' && (a as { page: string }).page === 'menu'));
    await page.close();

    // No address, or updates that come from the system's packages: nothing is checked, and no retry offered.
    const builds: [Partial<FakeChannelOptions>, string, string][] = [
      [{ endpoint: '' }, '这个版本不会自动更新。需要新版本时，请从 Mossle 的下载页面获取。', 'not-updating'],
      [{ packageManaged: true }, '这个版本由系统的软件包管理器安装，更新也通过它进行（例如 sudo apt upgrade）。', 'package-managed'],
    ];
    for (const [build, text, shot] of builds) {
      const unconfigured = await openPanel(build);
      await expectText(unconfigured, '#update-status', text);
      await unconfigured.evaluate(() => window.fakeChannel.sendEvent('panel-page', 'updates')); // shown again
      await expectText(unconfigured, '#update-status', text);
      expect(await unconfigured.evaluate(() => window.fakeChannel.serviceCalls.length), shot).toBe(0);
      expect(await controls(unconfigured), shot).toMatchObject({ upgradeHidden: true, retryHidden: true, backDisabled: false, closeDisabled: false });
      expect(await unconfigured.isVisible('#update-hint'), shot).toBe(false);
      expect(await unconfigured.isVisible('#progress'), shot).toBe(false);
      await unconfigured.screenshot({ path: `${SHOTS}/${shot}.png` });
      await unconfigured.click('#close');
      await unconfigured.waitForFunction(() => window.fakeChannel.hostCalls.some(([c]) => c === 'hide_panel'));
      await unconfigured.close();
    }
  });

  it('tells once that a new version was switched back, and does not offer it again', async () => {
    const notice = { version: '0.3.0', previous: '0.1.1', failure: 'crashed', detail: 'SIGSEGV' };
    const page = await openPanel({ rollBackNotice: notice });
    await expectText(page, '#update-notice', '上次升级到 0.3.0 后，新版本运行时崩溃了，已自动退回 0.1.1。');
    expect(await page.isVisible('#update-notice')).toBe(true);
    const check = await nextCall(page, 'updater_check');
    await settle(page, check.id, { withheld: notice });
    await expectText(page, '#update-status', '新版本 0.3.0 在这台电脑上没能正常运行，已经退回，不会再次提供。发布更新的版本后会再提示。');
    expect(await controls(page)).toMatchObject({ upgradeHidden: true, retryHidden: false, backDisabled: false });
    expect(await page.isVisible('#new-version')).toBe(false);
    mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: `${SHOTS}/rolled-back.png` });

    // The next showing: the notice has been told; a check that finds a newer version offers it as usual.
    await page.evaluate(() => window.fakeChannel.sendEvent('panel-page', 'updates'));
    await settle(page, (await nextCall(page, 'updater_check')).id, { rid: 3, version: '0.3.1', currentVersion: '0.1.1', notes: 'fixed', date: '' });
    await expectText(page, '#update-status', '发现新版本');
    expect(await page.isVisible('#update-notice')).toBe(false);
    expect(await controls(page)).toMatchObject({ upgradeHidden: false });
    await page.close();
  });

  it('shows 0.1.0 outside the shell', async () => {
    const page = await pages.browser.newPage();
    await page.goto(`${pages.url}/panel.html`);
    await page.waitForFunction(() => document.getElementById('current-version')?.textContent === '0.1.0');
    expect(await page.isVisible('#updates')).toBe(false);
    await page.close();
  });
});

describe('update page, portable flow (Windows)', () => {
  const release = (version: string) => `https://releases.example.org/mossle/releases/${version}/windows-x86_64/mossle-pet.exe`;

  async function portableCheck(manifest: unknown, status = 200, running = '0.1.1'): Promise<Page> {
    const page = await openPanel({ platform: 'Win32', version: running });
    const fetch = await nextCall(page, 'http_fetch');
    expect(fetch.args).toEqual({ url: ENDPOINT });
    await settle(page, fetch.id, { status, body: typeof manifest === 'string' ? manifest : JSON.stringify(manifest) });
    await page.waitForFunction(() => !/正在/.test(document.getElementById('update-status')!.textContent!));
    return page;
  }

  it('uses its own texts and opens the checked download link', async () => {
    const page = await portableCheck({ version: '0.2.0', portable: { 'windows-x86_64': { url: release('0.2.0') } } });
    expect(await page.textContent('#upgrade')).toBe('前往官网下载新版');
    expect(await page.textContent('#update-hint')).toBe('下载新版 EXE 后直接运行；旧版可自行删除。');
    expect(await page.textContent('#update-status')).toBe('发现新版本');
    expect(await page.textContent('#notes')).toBe('此版本未提供更新说明。');
    await page.click('#upgrade');
    const open = await nextCall(page, 'open_url');
    expect(open.args).toEqual({ url: release('0.2.0') });
    await failCall(page, open.id, 'no browser');
    await expectText(page, '#update-status', '无法打开下载页：no browser');
    await page.close();
  });

  it('compares versions as numbers and refuses malformed ones', async () => {
    const cases: [string, string, string][] = [
      ['1.2.0-beta', '1.1.9', '发现新版本'],
      ['1.2', '1.1.9', '线上版本号无效。'],
      ['0.1.1', '0.1.1', '当前已是最新版本。'],
      ['0.10.0', '0.9.9', '发现新版本'],
      ['0.2.0', '0.1', '线上版本号无效。'],
    ];
    for (const [online, running, text] of cases) {
      const page = await portableCheck({ version: online, notes: 'n', portable: { 'windows-x86_64': { url: release(online) } } }, 200, running);
      expect(await page.textContent('#update-status'), `${online} against ${running}`).toBe(text);
      await page.close();
    }
  });

  it('accepts only the release address of the new program', async () => {
    const cases: [string, string][] = [
      [release('0.2.0'), '发现新版本'],
      [release('0.2.0+build.1'), '发现新版本'],
      [`${release('0.2.0')}?x=1`, '新版 Windows 下载地址无效。'],
      [`${release('0.2.0')}#top`, '新版 Windows 下载地址无效。'],
      [release('0.2.0').replace('https:', 'http:'), '新版 Windows 下载地址无效。'],
      [release('0.2.0').replace('releases.example.org', 'evil.example.org'), '新版 Windows 下载地址无效。'],
      [release('0.2.0').replace('mossle-pet.exe', 'other.exe'), '新版 Windows 下载地址无效。'],
      [release('0.2.0').replace('https://', 'https://user:pw@'), '新版 Windows 下载地址无效。'],
      [release('0.2.0').replace('/0.2.0/', '/0.2_0/'), '新版 Windows 下载地址无效。'],
    ];
    for (const [url, text] of cases) {
      const page = await portableCheck({ version: '0.2.0', portable: { 'windows-x86_64': { url } } });
      expect(await page.textContent('#update-status'), url).toBe(text);
      await page.close();
    }
    const missing = await portableCheck({ version: '0.2.0' });
    expect(await missing.textContent('#update-status')).toMatch(/Invalid URL/);
    await missing.close();
  });

  it('reports a manifest that is not served', async () => {
    const page = await portableCheck('', 404);
    expect(await page.textContent('#update-status')).toBe('读取更新清单失败：HTTP 404');
    await page.close();
  });
});
