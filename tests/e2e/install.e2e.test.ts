/**
 * Installs as users and packagers make them: a staged install (DESTDIR, as a package build does it) names
 * no staging path in any file and its menu entry, metadata and manual page pass their checkers; a
 * per-user install that two real updates (through the update page, from a local HTTPS release host)
 * moved on is removed by `mossle --uninstall` down to what the prefix held before.
 */
import { execFileSync, spawnSync } from 'node:child_process';
import { lstatSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, relative } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { listPages, PageSession } from './support/cdp';
import { BINARY, launchMossle } from './support/mossleApp';
import { buildAndInstall, makeSigningKey, release, type Release, type SigningKey } from './support/updateBuilds';
import { startReleaseServer, type ReleaseServer } from './support/updateServer';
import { startVirtualDesktop, type VirtualDesktop } from './support/virtualDesktop';
import { waitFor } from './support/x11';

const MAIN_BUILD = dirname(BINARY);
let folder: string;

beforeAll(() => {
  folder = mkdtempSync(join(tmpdir(), 'mossle-install-e2e-'));
});
afterAll(() => rmSync(folder, { recursive: true, force: true }));

/** Every path under `root` (folders with a trailing "/", links with their target, files with their mode). */
function listing(root: string): string[] {
  const out: string[] = [];
  const walk = (dir: string) => {
    for (const name of readdirSync(dir).sort()) {
      const path = join(dir, name);
      const stat = lstatSync(path);
      const shown = relative(root, path);
      if (stat.isSymbolicLink()) out.push(`${shown} -> ${readlinkSync(path)}`);
      else if (stat.isDirectory()) out.push(`${shown}/`), walk(path);
      else out.push(`${shown} ${(stat.mode & 0o777).toString(8)}`);
    }
  };
  walk(root);
  return out;
}

function filesUnder(root: string): string[] {
  return listing(root).filter((line) => !line.endsWith('/') && !line.includes(' -> ')).map((line) => join(root, line.replace(/ \d+$/, '')));
}

describe('the command line', () => {
  test('--help and --version print and exit 0 before anything starts (no display needed); a bad line exits 2', () => {
    const env = { ...process.env, DISPLAY: '', WAYLAND_DISPLAY: '' };
    const cases: [string[], number, RegExp][] = [
      [['--help'], 0, /^用法：mossle \[选项\]\n[\s\S]*--uninstall[\s\S]*--purge/],
      [['-h'], 0, /^用法：mossle/],
      [['--version'], 0, /^Mossle 0\.1\.1\n$/],
      [['-v'], 0, /^Mossle 0\.1\.1\n$/],
    ];
    for (const [args, status, output] of cases) {
      const run = spawnSync(BINARY, args, { env, encoding: 'utf8', timeout: 30_000 });
      expect(run.status, args.join(' ')).toBe(status);
      expect(run.stdout, args.join(' ')).toMatch(output);
    }
    const bad = spawnSync(BINARY, ['--autostart', 'maybe'], { env, encoding: 'utf8', timeout: 30_000 });
    expect(bad.status).toBe(2);
    expect(bad.stderr).toContain('用法：mossle --autostart on|off');
  });
});

describe('a staged install (DESTDIR)', () => {
  test('names no staging path in any file, and its menu entry, metadata and manual page pass their checkers', () => {
    const stage = join(folder, 'stage');
    execFileSync('cmake', ['--install', MAIN_BUILD, '--prefix', '/usr'], { env: { ...process.env, DESTDIR: stage }, stdio: 'ignore' });
    const root = join(stage, 'usr');
    for (const file of filesUnder(root)) expect(readFileSync(file).includes(stage), file).toBe(false);
    for (const line of listing(root).filter((l) => l.includes(' -> '))) expect(line).not.toContain(stage);

    const entry = join(root, 'share/applications/com.mossle.desktop-pet.desktop');
    expect(readFileSync(entry, 'utf8')).toContain('Exec="/usr/bin/mossle"\n');
    // No errors, no warnings and no hints (a main category is given).
    const desktopCheck = spawnSync('desktop-file-validate', [entry], { encoding: 'utf8' });
    expect(desktopCheck.stdout + desktopCheck.stderr).toBe('');
    expect(desktopCheck.status).toBe(0);
    const metainfo = spawnSync('appstreamcli', ['validate', '--no-net', '--no-color', join(root, 'share/metainfo/com.mossle.desktop-pet.metainfo.xml')], { encoding: 'utf8' });
    expect(metainfo.stdout.split('\n').filter((line) => /^[EW]: /.test(line))).toEqual([]);
    expect(metainfo.status, metainfo.stdout).toBe(0);
    const page = join(folder, 'mossle.1');
    writeFileSync(page, gunzipSync(readFileSync(join(root, 'share/man/man1/mossle.1.gz'))));
    const groff = spawnSync('groff', ['-man', '-Tutf8', '-ww', '-z', page], { encoding: 'utf8' });
    expect(groff.stderr).toBe('');
    // The manual page describes every option of the command line.
    const usage = execFileSync(BINARY, ['--help'], { encoding: 'utf8' });
    const manual = readFileSync(page, 'utf8').replace(/\\-/g, '-');
    for (const option of usage.match(/--[a-z-]+/g)!) expect(manual, option).toContain(option);

    // The record lists every file outside lib/mossle and, staged, no folders to remove (the package
    // manager owns them there).
    const record = readFileSync(join(root, 'lib/mossle/installed-files'), 'utf8').split('\n').filter((l) => l && !l.startsWith('#'));
    expect(record.filter((l) => l.startsWith('dir '))).toEqual([]);
    const outside = listing(root)
      .filter((l) => !l.endsWith('/') && !l.startsWith('lib/mossle/'))
      .map((l) => l.replace(/ -> .*$| \d+$/, ''))
      .sort();
    expect(record.map((l) => l.slice('file '.length)).sort()).toEqual(outside);
    expect(outside).toEqual(expect.arrayContaining([
      'share/icons/hicolor/16x16/apps/com.mossle.desktop-pet.png',
      'share/icons/hicolor/512x512/apps/com.mossle.desktop-pet.png',
      'share/icons/hicolor/scalable/apps/com.mossle.desktop-pet.svg',
    ]));
  });
});

describe('a per-user install after two updates', () => {
  const versions = ['0.1.1', '0.1.2', '0.1.3'];
  let server: ReleaseServer;
  let key: SigningKey;
  let desktop: VirtualDesktop;
  const releases: Release[] = [];

  beforeAll(async () => {
    server = await startReleaseServer(folder);
    key = makeSigningKey(folder);
    for (const version of versions.slice(1)) releases.push(release(version, server.endpoint, key, `Mossle ${version}`));
    desktop = await startVirtualDesktop();
  }, 900_000);

  afterAll(async () => {
    await desktop?.stop();
    await server?.close();
  });

  /** The pet that holds the data folder's lock: the one an update's restart started. */
  function lockHolder(dataDir: string): number {
    return Number(readFileSync(join(dataDir, 'mossle.lock'), 'utf8').split('\n')[0]);
  }
  const alive = (pid: number) => {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  };

  /** Offers `offer` and upgrades through the update page of the pet whose panel is `panel`; answers the new pet's panel. */
  async function updateThroughThePage(panel: PageSession, pid: number, port: number, dataDir: string, offer: Release): Promise<PageSession> {
    server.routes.set('/mossle/latest.json', { status: 200, body: JSON.stringify(offer.manifest) });
    server.routes.set(offer.packagePath, { status: 200, body: readFileSync(offer.archive) });
    await panel.evaluate(`window.mossleHost.invoke('show_panel', { page: 'updates' }), true`);
    await waitFor(async () => ((await panel.evaluate<string | null>("document.getElementById('update-status')?.textContent ?? null")) === '发现新版本' ? true : undefined), 'the offer', 60_000);
    await panel.evaluate(`document.getElementById('upgrade').click(), true`);
    await waitFor(async () => (!alive(pid) ? true : undefined), 'the old program to install, restart and end', 120_000);
    const version = offer.manifest.version as string;
    await waitFor(async () => ((await desktop.x11.findWindows(`Mossle ${version}`))[0] ? true : undefined), `the pet of ${version}`, 90_000);
    const target = await waitFor(async () => (await listPages(port)).find((p) => p.url.endsWith('/panel.html')), 'the new panel', 60_000);
    const next = await PageSession.open(target);
    await waitFor(async () => ((await next.evaluate<string | null>("document.getElementById('current-version')?.textContent ?? null")) === version ? true : undefined), 'the new version running');
    expect(lockHolder(dataDir)).not.toBe(pid);
    return next;
  }

  test('`mossle --uninstall` leaves the prefix as it was before the install, and the data', { timeout: 600_000 }, async () => {
    const prefix = join(folder, 'home', '.local');
    const home = join(folder, 'home');
    // A prefix that other programs use already.
    mkdirSync(join(prefix, 'share', 'applications'), { recursive: true });
    writeFileSync(join(prefix, 'share', 'applications', 'other.desktop'), '[Desktop Entry]\n');
    mkdirSync(join(prefix, 'bin'));
    const before = listing(prefix);

    const bin = buildAndInstall(versions[0]!, server.endpoint, key, prefix);
    const env = { HOME: home, XDG_CONFIG_HOME: undefined, XDG_DATA_HOME: undefined, MOSSLE_UPDATE_TEST_CA: server.caFile };
    execFileSync(bin, ['--autostart', 'on'], { env: { ...process.env, ...env, XDG_CONFIG_HOME: join(home, '.config') } });
    const app = await launchMossle(desktop, { binary: bin, petTitle: `Mossle ${versions[0]}`, env });
    let panel = app.panel;
    let pid = app.process.pid!;
    let last: PageSession | undefined;
    try {
      // The supervisor's child holds the lock: the application itself.
      pid = lockHolder(app.dataDir);
      for (const offer of releases) {
        panel = await updateThroughThePage(panel, pid, app.port, app.dataDir, offer);
        last = panel;
        pid = lockHolder(app.dataDir);
      }
      expect(readlinkSync(join(prefix, 'lib/mossle/current'))).toBe(versions[2]);
      expect(readlinkSync(join(prefix, 'lib/mossle/previous'))).toBe(versions[1]);
    } finally {
      last?.close();
      if (alive(pid)) process.kill(pid, 'SIGTERM');
      await waitFor(async () => (alive(pid) ? undefined : true), 'the last pet to end', 20_000);
      await app.stop();
    }

    const removal = spawnSync(bin, ['--uninstall'], { env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), MOSSLE_DATA_DIR: app.dataDir }, encoding: 'utf8' });
    expect(removal.status, removal.stdout + removal.stderr).toBe(0);
    expect(listing(prefix)).toEqual(before);
    expect(readdirSync(join(home, '.config', 'autostart'))).toEqual([]);
    expect(removal.stdout).toContain(`已删除 ${join(prefix, 'lib/mossle')}\n`);
    expect(removal.stdout).toContain(`已删除 ${join(home, '.config/autostart/com.mossle.desktop-pet.desktop')}\n`);
    // The settings the pet saved stay for a later install.
    expect(readdirSync(app.dataDir).length).toBeGreaterThan(0);
    expect(removal.stdout).toContain(app.dataDir);
    rmSync(app.dataDir, { recursive: true, force: true });
  });
});
