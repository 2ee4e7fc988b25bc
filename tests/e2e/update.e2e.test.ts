/**
 * Updates of an installed Mossle, for real: builds configured with a local release host (HTTPS with a
 * test certificate authority) and a test signing key are installed into temporary prefixes; the update
 * page finds the new version, downloads it with progress, verifies and installs it, and the program
 * restarts into it, which stays on trial until its pet has shown and run for a while. A tampered package
 * ends in the error phase and the old version still starts; a new version that ends at once, or crashes soon
 * after its pet shows, is switched back (and the page says so); a server that trickles ends in the failure
 * text within the download's time limit.
 */
import { mkdtempSync, readFileSync, readlinkSync, existsSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { listPages, PageSession } from './support/cdp';
import { launchMossle, type MossleApp } from './support/mossleApp';
import {
  buildAndInstall,
  buildConfigured,
  installInto,
  makeSigningKey,
  release,
  scriptRelease,
  type Release,
  type SigningKey,
} from './support/updateBuilds';
import { startReleaseServer, type ReleaseServer, type Route } from './support/updateServer';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

const OLD = '0.1.1';
const NEW = '0.2.0';
const CRASHING = '0.3.0';
const NOTES = 'Mossle 0.2.0\n- a test release';
// The download's time limit: 30 s, plus the announced size at 16 KiB/s (core/DownloadPace.h).
const downloadLimitSeconds = (bytes: number) => Math.ceil(30 + bytes / (16 * 1024));

let folder: string;
let server: ReleaseServer;
let key: SigningKey;
let desktop: VirtualDesktop;
let newRelease: Release;
let crashingRelease: Release;
const figures: Record<string, string> = {};

beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), 'mossle-update-e2e-'));
  server = await startReleaseServer(folder);
  key = makeSigningKey(folder);
  const started = Date.now();
  buildAndInstall(OLD, server.endpoint, key, join(folder, 'first'));
  newRelease = release(NEW, server.endpoint, key, NOTES);
  // A real build that crashes 3 s after its pet shows (a test-only build option).
  crashingRelease = release(CRASHING, server.endpoint, key, 'crashes', ['-DMOSSLE_TEST_CRASH_AFTER_SHOWN_SECONDS=3']);
  figures['configured builds (old installed, new released)'] = `${((Date.now() - started) / 1000).toFixed(1)} s`;
  figures['package size'] = `${(newRelease.size / 1024).toFixed(0)} KiB`;
  desktop = await startVirtualDesktop();
}, 900_000);

afterAll(async () => {
  await desktop?.stop();
  await server?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
  console.log('[update figures]', JSON.stringify(figures, null, 2));
});

function serve(offer: Release, body: Buffer = readFileSync(offer.archive)): void {
  server.routes.set('/mossle/latest.json', { status: 200, body: JSON.stringify(offer.manifest) });
  server.routes.set(offer.packagePath, { status: 200, body });
}

function launchInstalled(prefix: string, dataDir?: string): Promise<MossleApp> {
  return launchMossle(desktop, {
    binary: join(prefix, 'bin', 'mossle'),
    petTitle: `Mossle ${OLD}`,
    dataDir,
    env: { MOSSLE_UPDATE_TEST_CA: server.caFile },
  });
}

const tree = (prefix: string) => join(prefix, 'lib', 'mossle');
const link = (prefix: string, name: string) => (existsSync(join(tree(prefix), name)) ? readlinkSync(join(tree(prefix), name)) : undefined);

type LogEntry = [number, string, string];

/** Records every text of the update status and the download status in the page, with the page's clock. */
async function recordUpdateTexts(panel: PageSession): Promise<void> {
  await panel.evaluate(`(() => {
    window.updateLog = [];
    for (const id of ['update-status', 'download-status']) {
      const element = document.getElementById(id);
      new MutationObserver(() => window.updateLog.push([performance.now(), id, element.textContent]))
        .observe(element, { childList: true, characterData: true, subtree: true });
    }
    return true;
  })()`);
}

/** An element's text; null until the panel's document has it (a page that has just started may still be loading). */
const text = (panel: PageSession, id: string) => panel.evaluate<string | null>(`document.getElementById('${id}')?.textContent ?? null`);

async function openUpdatePage(app: MossleApp): Promise<void> {
  expect(await app.panel.invoke('show_panel', { page: 'updates' })).toMatchObject({ ok: true });
}

async function waitForStatus(panel: PageSession, wanted: string | RegExp, timeoutMs = 60_000): Promise<string> {
  return waitFor(async () => {
    const status = await text(panel, 'update-status');
    if (status === null) return undefined;
    return (typeof wanted === 'string' ? status === wanted : wanted.test(status)) ? status : undefined;
  }, `update status ${wanted}`, timeoutMs);
}

/** The pet started by the update's restart (not a child of the test): found through its pages and its lock. */
interface RestartedPet {
  panel: PageSession;
  pid: number;
  stop(): Promise<void>;
}

async function attachRestarted(app: MossleApp, petTitle: string): Promise<RestartedPet> {
  const target = await waitFor(async () => {
    const pages = await listPages(app.port);
    return pages.find((p) => p.url.endsWith('/panel.html'));
  }, 'the restarted program\'s panel', 90_000);
  const panel = await PageSession.open(target);
  await waitFor(
    () => panel.evaluate<boolean>("!!window.mossleServices && !!document.getElementById('current-version')?.textContent || undefined"),
    'the restarted panel\'s update page',
  );
  await waitFor(async () => (await desktop.x11.findWindows(petTitle))[0], `pet window "${petTitle}"`, 60_000);
  const pid = Number(readFileSync(join(app.dataDir, 'mossle.lock'), 'utf8').split('\n')[0]);
  const alive = () => {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  };
  return {
    panel,
    pid,
    async stop() {
      panel.close();
      if (alive()) process.kill(pid, 'SIGTERM');
      await waitFor(async () => (alive() ? undefined : true), `pet ${pid} to end`, 20_000);
    },
  };
}

/** Ends a pet that a restart left running when a test failed before it could attach to it. */
async function stopLockHolder(app: MossleApp): Promise<void> {
  const lock = join(app.dataDir, 'mossle.lock');
  if (!existsSync(lock)) return;
  const pid = Number(readFileSync(lock, 'utf8').split('\n')[0]);
  if (!pid || pid === app.process.pid) return;
  try {
    process.kill(pid, 'SIGTERM');
  } catch {
    // already gone
  }
}

describe('updating an installed Mossle', () => {
  test('finds the new version, downloads with progress, verifies, installs and restarts into it', { timeout: 400_000 }, async () => {
    const prefix = join(folder, 'first');
    serve(newRelease);
    const app = await launchInstalled(prefix);
    let restarted: RestartedPet | undefined;
    try {
      await expect.poll(() => text(app.panel, 'current-version')).toBe(OLD);
      // The check round trip against the local server, through the page's platform services.
      const times = await app.panel.evaluate<number[]>(`(async () => {
        const times = [];
        for (let i = 0; i < 7; i++) {
          const start = performance.now();
          const found = await window.mossleServices.checkForUpdate({ timeout: 30000 });
          times.push(performance.now() - start);
          await found.close();
        }
        return times;
      })()`);
      times.sort((a, b) => a - b);
      figures['check round trip (median of 7)'] = `${times[3].toFixed(1)} ms`;

      // The HTTP client reads the manifest address and nothing else; the URL opener takes only https
      // links on the release host.
      const refusals = await app.panel.evaluate<string[]>(`(async () => {
        const s = window.mossleServices;
        const outcome = (p) => p.then(v => 'ok ' + JSON.stringify(v).slice(0, 40), e => e.message);
        return [
          await outcome(s.httpGet(${JSON.stringify(server.endpoint)}).then(r => r.status)),
          await outcome(s.httpGet(${JSON.stringify(`${server.origin}/mossle/other.json`)})),
          await outcome(s.httpGet('https://example.org/mossle/latest.json')),
          await outcome(s.openUrl(${JSON.stringify(server.endpoint.replace('https:', 'http:'))})),
          await outcome(s.openUrl('https://example.org/mossle/')),
          await outcome(s.openUrl('file:///etc/passwd')),
        ];
      })()`);
      expect(refusals).toEqual([
        'ok 200',
        '只允许读取更新清单地址',
        '只允许读取更新清单地址',
        '只能打开发布网站上的 HTTPS 链接',
        '只能打开发布网站上的 HTTPS 链接',
        '只能打开发布网站上的 HTTPS 链接',
      ]);

      await recordUpdateTexts(app.panel);
      await openUpdatePage(app);
      await waitForStatus(app.panel, '发现新版本');
      expect(await text(app.panel, 'new-version')).toBe(`新版本 ${NEW}`);
      expect(await text(app.panel, 'notes')).toBe(NOTES);

      await app.panel.evaluate(`document.getElementById('upgrade').click(), true`);
      // The old program installs, restarts and ends; its page goes with it, so the log read last may miss
      // the very end.
      let log: LogEntry[] = [];
      const giveUp = (ms: number) => new Promise<LogEntry[]>((resolve) => setTimeout(() => resolve(log), ms));
      await waitFor(async () => {
        if (app.process.exitCode !== null) return true;
        // A page in the middle of going away may never answer: do not wait for it past the deadline.
        log = await Promise.race([app.panel.evaluate<LogEntry[]>('window.updateLog').catch(() => log), giveUp(5000)]);
        return undefined;
      }, 'the old program to install, restart and end', 120_000).catch((error) => {
        throw new Error(`${error.message}\nlast texts: ${JSON.stringify(log.slice(-4))}\nprogram output: ${app.output().slice(-1500)}`);
      });
      expect(await app.stop()).toBe(0); // a normal end, not a crash

      const texts = log.map(([, id, t]) => `${id}:${t}`);
      expect(texts).toContain('update-status:正在下载更新…');
      const percents = log.filter(([, id, t]) => id === 'download-status' && t.endsWith('%')).map(([, , t]) => parseInt(t, 10));
      // The old page is read by polling and goes away with its program, so its last texts may be missed;
      // the exact steps of the progress are the browser tests' matter.
      expect(percents).toEqual([...percents].sort((a, b) => a - b));
      expect(percents.every((p) => p >= 0 && p <= 100)).toBe(true);
      const installing = log.find(([, , t]) => t === '正在验证签名并安装…');
      const installed = log.find(([, , t]) => t === '安装完成，正在重启…');
      if (installing && installed) figures['install time (verify, unpack, switch)'] = `${(installed[0] - installing[0]).toFixed(0)} ms`;

      restarted = await attachRestarted(app, `Mossle ${NEW}`);
      await expect.poll(() => text(restarted!.panel, 'current-version')).toBe(NEW);
      await restarted.panel.evaluate(`window.mossleHost.invoke('show_panel', { page: 'updates' }), true`);
      await waitForStatus(restarted.panel, '当前已是最新版本。');

      expect(link(prefix, 'current')).toBe(NEW);
      expect(link(prefix, 'previous')).toBe(OLD);
      // On trial until it has run for 60 s after its pet showed; then the trial ends and the version is kept.
      const trial = () => (existsSync(join(tree(prefix), 'trial.json')) ? JSON.parse(readFileSync(join(tree(prefix), 'trial.json'), 'utf8')) : null);
      const shown = await waitFor(async () => trial()?.readyAt, 'the new version\'s pet shown, on trial');
      expect(trial()?.candidate).toBe(NEW);
      await waitFor(async () => (trial() ? undefined : true), 'the end of the trial', 180_000);
      figures['trial: pet shown to kept'] = `${(Date.now() / 1000 - shown).toFixed(0)} s`;
      expect(link(prefix, 'current')).toBe(NEW);
      expect(readdirSync(tree(prefix)).sort()).toEqual([OLD, NEW, 'current', 'installed-files', 'mossle-launcher', 'previous'].sort());
    } finally {
      await restarted?.stop();
      await app.stop();
      if (!restarted) await stopLockHolder(app);
      rmSync(app.dataDir, { recursive: true, force: true });
    }
  });

  test('a tampered package ends in the error phase and the old version keeps starting', { timeout: 400_000 }, async () => {
    const prefix = join(folder, 'tampered');
    installInto(OLD, prefix);
    const tampered = Buffer.from(readFileSync(newRelease.archive));
    tampered[Math.floor(tampered.length / 2)] ^= 0x20;
    server.routes.set('/mossle/latest.json', { status: 404, body: 'gone' });
    const app = await launchInstalled(prefix);
    try {
      await openUpdatePage(app);
      await waitForStatus(app.panel, '读取更新清单失败：服务器答复 HTTP 404');
      // Unusable answers of the release host, each ending in the error phase.
      const answers: [Partial<Route>, string | RegExp][] = [
        [{ status: 500, body: 'oops' }, '读取更新清单失败：服务器答复 HTTP 500'],
        [{ status: 200, body: '<html>not json</html>' }, '更新清单不是有效的 JSON'],
        [{ status: 200, body: '', hangUp: true }, /^读取更新清单失败：无法连接更新服务器：/],
        [{ status: 200, body: JSON.stringify({ ...newRelease.manifest, version: OLD }) }, '当前已是最新版本。'],
      ];
      for (const [answer, status] of answers) {
        server.routes.set('/mossle/latest.json', { status: 200, body: '', ...answer });
        await app.panel.evaluate(`document.getElementById('retry').click(), true`);
        await waitForStatus(app.panel, status);
      }

      serve(newRelease, tampered);
      await app.panel.evaluate(`document.getElementById('retry').click(), true`);
      await waitForStatus(app.panel, '发现新版本');
      await app.panel.evaluate(`document.getElementById('upgrade').click(), true`);
      const message = await waitForStatus(app.panel, /^升级未完成：/);
      expect(message).toBe('升级未完成：签名验证失败：安装包与签名不符');
      expect(await app.panel.evaluate('document.getElementById("retry").hidden')).toBe(false);
      expect(await app.panel.evaluate('document.getElementById("upgrade").hidden')).toBe(true);
      expect(link(prefix, 'current')).toBe(OLD);
      expect(readdirSync(tree(prefix)).sort()).toEqual([OLD, 'current', 'installed-files', 'mossle-launcher'].sort());
    } finally {
      await app.stop();
    }
    const again = await launchInstalled(prefix, app.dataDir);
    await expect.poll(() => text(again.panel, 'current-version')).toBe(OLD);
    await again.stop({ removeData: true });
  });

  test('a new version that ends at once is switched back', { timeout: 400_000 }, async () => {
    const prefix = join(folder, 'broken');
    installInto(OLD, prefix);
    serve(scriptRelease(folder, '0.3.0', 'exit 3', server.endpoint, key));
    const app = await launchInstalled(prefix);
    let restarted: RestartedPet | undefined;
    try {
      await openUpdatePage(app);
      await waitForStatus(app.panel, '发现新版本');
      await app.panel.evaluate(`document.getElementById('upgrade').click(), true`);
      await waitFor(async () => {
        try {
          return (await text(app.panel, 'update-status')) === '安装完成，正在重启…' ? true : undefined;
        } catch {
          return true;
        }
      }, 'restart into 0.3.0', 120_000);
      expect(await app.stop()).toBe(0);
      // The launcher saw 0.3.0 end without its mark and started the old version again.
      restarted = await attachRestarted(app, `Mossle ${OLD}`);
      await expect.poll(() => text(restarted!.panel, 'current-version')).toBe(OLD);
      expect(link(prefix, 'current')).toBe(OLD);
      expect(existsSync(join(tree(prefix), '0.3.0'))).toBe(false);
      expect(existsSync(join(tree(prefix), 'trial.json'))).toBe(false);
    } finally {
      await restarted?.stop();
      await app.stop();
      if (!restarted) await stopLockHolder(app);
      rmSync(app.dataDir, { recursive: true, force: true });
    }
  });

  test('a new version that crashes 3 s after its pet shows is switched back, and the page says so', { timeout: 400_000 }, async () => {
    const prefix = join(folder, 'crashing');
    installInto(OLD, prefix);
    serve(crashingRelease);
    const app = await launchInstalled(prefix);
    let restarted: RestartedPet | undefined;
    try {
      await openUpdatePage(app);
      await waitForStatus(app.panel, '发现新版本');
      await app.panel.evaluate(`document.getElementById('upgrade').click(), true`);
      await waitFor(async () => (app.process.exitCode !== null ? true : undefined), 'the old program to install, restart and end', 120_000);
      expect(await app.stop()).toBe(0);

      // 0.3.0 starts, shows its pet and crashes; its supervisor switches back and 0.1.1 starts in its place.
      const note = () => join(tree(prefix), 'rolled-back.json');
      await waitFor(async () => (existsSync(note()) ? true : undefined), 'the switch back', 180_000);
      expect(JSON.parse(readFileSync(note(), 'utf8'))).toMatchObject({ version: CRASHING, previous: OLD, failure: 'crashed', detail: 'SIGSEGV' });
      restarted = await attachRestarted(app, `Mossle ${OLD}`);
      await expect.poll(() => text(restarted!.panel, 'current-version')).toBe(OLD);
      expect(link(prefix, 'current')).toBe(OLD);
      expect(existsSync(join(tree(prefix), CRASHING))).toBe(false);
      expect(existsSync(join(tree(prefix), 'trial.json'))).toBe(false);

      // The update page opens by itself, tells what happened, and does not offer 0.3.0 again.
      await expect.poll(() => text(restarted!.panel, 'update-notice')).toBe(`上次升级到 ${CRASHING} 后，新版本运行时崩溃了，已自动退回 ${OLD}。`);
      await waitForStatus(restarted.panel, `新版本 ${CRASHING} 在这台电脑上没能正常运行，已经退回，不会再次提供。发布更新的版本后会再提示。`);
      expect(await restarted.panel.evaluate('document.getElementById("upgrade").hidden')).toBe(true);
      await desktop.x11.screenshot(process.env.UPDATE_SHOTS ? join(process.env.UPDATE_SHOTS, 'rolled-back-desktop.png') : '/tmp/mossle-update-rolled-back.png');
      expect(JSON.parse(readFileSync(note(), 'utf8')).told).toBe(true);

      // Told once: the next showing checks again without the notice.
      await restarted.panel.evaluate(`window.mossleHost.invoke('show_panel', { page: 'updates' }), true`);
      await waitFor(async () => ((await restarted!.panel.evaluate('document.getElementById("update-notice").hidden')) ? true : undefined), 'the notice gone');
      await waitForStatus(restarted.panel, /不会再次提供/);
    } finally {
      await restarted?.stop();
      await app.stop();
      if (!restarted) await stopLockHolder(app);
      rmSync(app.dataDir, { recursive: true, force: true });
    }
  });

  test('a server that trickles ends in the failure text within the download\'s time limit', { timeout: 400_000 }, async () => {
    const prefix = join(folder, 'trickle');
    installInto(OLD, prefix);
    const slow = scriptRelease(folder, '0.4.0', 'exit 0', server.endpoint, key);
    server.routes.set('/mossle/latest.json', { status: 200, body: JSON.stringify(slow.manifest) });
    // One byte every 5 s: never idle for the 30 s the download waits for a piece, and far from done in time.
    server.routes.set(slow.packagePath, { status: 200, body: readFileSync(slow.archive), trickle: { bytes: 1, intervalMs: 5000 } });
    const limit = downloadLimitSeconds(slow.size);
    const app = await launchInstalled(prefix);
    try {
      await openUpdatePage(app);
      await waitForStatus(app.panel, '发现新版本');
      await app.panel.evaluate(`document.getElementById('upgrade').click(), true`);
      await waitForStatus(app.panel, '正在下载更新…');
      const started = Date.now();
      const message = await waitForStatus(app.panel, /^升级未完成：/, (limit + 60) * 1000);
      const seconds = (Date.now() - started) / 1000;
      figures[`trickle of ${slow.size} bytes at 1 byte per 5 s: failure after`] = `${seconds.toFixed(1)} s (limit ${limit} s)`;
      expect(message).toBe(`升级未完成：下载安装包失败：下载太慢，超过了 ${limit} 秒的时间限制`);
      expect(seconds).toBeLessThan(slow.size * 5);
      expect(await app.panel.evaluate('document.getElementById("retry").hidden')).toBe(false);
      expect(link(prefix, 'current')).toBe(OLD);
      expect(readdirSync(tree(prefix)).sort()).toEqual([OLD, 'current', 'installed-files', 'mossle-launcher'].sort());
    } finally {
      await app.stop({ removeData: true });
    }
  });

  test('a build without an update address, and one updated by the package manager, say so and check nothing', { timeout: 400_000 }, async () => {
    const builds: [string, string][] = [
      [buildConfigured('not-updating', OLD, '', key), '这个版本不会自动更新。需要新版本时，请从 Mossle 的下载页面获取。'],
      [
        buildConfigured('package-managed', OLD, server.endpoint, key, ['-DMOSSLE_SELF_UPDATE=OFF']),
        '这个版本由系统的软件包管理器安装，更新也通过它进行（例如 sudo apt upgrade）。',
      ],
    ];
    serve(newRelease);
    for (const [binary, message] of builds) {
      const requestsBefore = server.requests.length;
      const app = await launchMossle(desktop, { binary, petTitle: `Mossle ${OLD}`, env: { MOSSLE_UPDATE_TEST_CA: server.caFile } });
      try {
        await openUpdatePage(app);
        await waitForStatus(app.panel, message);
        const shown = await app.panel.evaluate<Record<string, boolean>>(`(() => {
          const hidden = (id) => document.getElementById(id).hidden;
          return { upgrade: hidden('upgrade'), retry: hidden('retry'), hint: hidden('update-hint') };
        })()`);
        expect(shown, binary).toEqual({ upgrade: true, retry: true, hint: true });
        // Asked directly, the host refuses too: nothing reaches the release host.
        const refused = await app.panel.evaluate<string>(
          'window.mossleServices.checkForUpdate({ timeout: 30000 }).then(() => "checked", (e) => e.message)',
        );
        expect(refused, binary).not.toBe('checked');
        expect(server.requests.slice(requestsBefore), binary).toEqual([]);
      } finally {
        await app.stop({ removeData: true });
      }
    }
  });
});
