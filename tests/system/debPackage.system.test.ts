/**
 * The Debian package on this machine: `make package`'s .deb passes lintian, installs with apt with its
 * dependencies, starts and shows the pet; the release script's signed apt repository, served on
 * 127.0.0.1, upgrades it to a newer version with `apt-get upgrade`; `apt-get remove` takes away every
 * file it brought and leaves only the user's data. System-wide: run by scripts/test-packages.sh only.
 */
import { execFile, execFileSync, spawnSync } from 'node:child_process';
import { promisify } from 'node:util';
import { createReadStream, existsSync, lstatSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, readlinkSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { join, normalize, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';

import { launchMossle } from '../e2e/support/mossleApp';
import { makeSigningKey } from '../e2e/support/updateBuilds';
import { startVirtualDesktop, type VirtualDesktop } from '../e2e/support/virtualDesktop';
import { waitFor } from '../e2e/support/x11';

const OLD = '0.1.1';
const NEW = '0.1.2';
const REPO = resolve(import.meta.dirname, '../..');
const APT = ['-o', 'DPkg::Lock::Timeout=900', '-y', '-q'];

let folder: string;
let desktop: VirtualDesktop;
let oldDeb: string;
let repository: string;
let server: Server;
let port: number;
const dataDir = () => join(folder, 'data');

function run(command: string, args: string[], env: NodeJS.ProcessEnv = {}): string {
  return execFileSync(command, args, { cwd: REPO, env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive', ...env }, encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
}

async function runAsync(command: string, args: string[]): Promise<string> {
  const { stdout } = await promisify(execFile)(command, args, { cwd: REPO, env: { ...process.env, DEBIAN_FRONTEND: 'noninteractive' }, encoding: 'utf8' });
  return stdout;
}

function installedVersion(): string | undefined {
  const status = spawnSync('dpkg-query', ['-W', '-f', '${Status} ${Version}', 'mossle'], { encoding: 'utf8' });
  return status.status === 0 && status.stdout.startsWith('install ok installed') ? status.stdout.split(' ').pop() : undefined;
}

/** Whatever an earlier, interrupted run left installed goes first (and again at the end). */
function removeMossle(): void {
  if (spawnSync('dpkg-query', ['-W', 'mossle']).status === 0) run('apt-get', ['purge', ...APT, 'mossle']);
}

/**
 * A throwaway OpenPGP signing key for the repository, exported passphrase-protected as the release script
 * takes it, with the passphrase in a file of its own.
 */
function makeRepositoryKey(): { key: string; passphraseFile: string } {
  const home = join(folder, 'gnupg');
  mkdirSync(home, { mode: 0o700 });
  const passphraseFile = join(folder, 'archive.passphrase');
  writeFileSync(passphraseFile, 'a test passphrase\n', { mode: 0o600 });
  const gpg = ['--batch', '--homedir', home, '--pinentry-mode', 'loopback', '--passphrase-file', passphraseFile];
  run('gpg', [...gpg, '--quick-gen-key', 'Mossle test archive <archive@example.org>', 'ed25519', 'sign', 'never']);
  const key = join(folder, 'archive.key');
  writeFileSync(key, run('gpg', [...gpg, '--armor', '--export-secret-keys']));
  spawnSync('gpgconf', ['--homedir', home, '--kill', 'all']);
  return { key, passphraseFile };
}

/** Serves the repository folder over HTTP on a loopback port, as a release host would. */
function serveRepository(root: string): Promise<number> {
  server = createServer((request, response) => {
    const path = normalize(decodeURIComponent((request.url ?? '/').split('?')[0]!));
    const file = join(root, path);
    if (!file.startsWith(root) || !existsSync(file) || statSync(file).isDirectory()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-length': statSync(file).size });
    createReadStream(file).pipe(response);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done((server.address() as { port: number }).port)));
}

/**
 * apt, told only of the Mossle repository (the machine's own sources and lists are left alone). Run
 * without blocking: the repository is served from this process.
 */
async function aptWithRepository(command: string[]): Promise<string> {
  const sources = join(folder, 'sources.list.d');
  return runAsync('apt-get', [
    '-o', `Dir::Etc::SourceParts=${sources}`, '-o', 'Dir::Etc::SourceList=/dev/null', '-o', 'APT::Get::List-Cleanup=0',
    ...APT, ...command,
  ]);
}

/** Starts the installed /usr/bin/mossle; its pet window carries the version's title. */
async function startInstalled(version: string): Promise<void> {
  const app = await launchMossle(desktop, { binary: '/usr/bin/mossle', petTitle: `Mossle ${version}`, dataDir: dataDir() });
  try {
    // The pet page came up, its scene is ready and it asked to be shown: its window is mapped.
    await waitFor(async () => ((await desktop.x11.windowInfo(app.petWindow)).mapState === 'IsViewable' ? true : undefined), 'the pet shown', 120_000);
    // It never updates itself: its update page sends the user to the package manager.
    expect(await app.panel.invoke('show_panel', { page: 'updates' })).toMatchObject({ ok: true });
    const status = () => app.panel.evaluate<string | null>("document.getElementById('update-status')?.textContent ?? null");
    await waitFor(async () => ((await status())?.includes('软件包管理器') ? true : undefined), 'the update page naming the package manager', 60_000);
  } finally {
    await app.stop();
  }
}

beforeAll(async () => {
  folder = mkdtempSync(join(tmpdir(), 'mossle-deb-'));
  removeMossle();
  const old = run('scripts/build-deb.sh', ['--version', OLD, '--build-dir', 'build/deb-test-old']).trim().split('\n').pop()!;
  oldDeb = join(folder, 'mossle_old.deb');
  writeFileSync(oldDeb, readFileSync(resolve(REPO, old)));
  const key = makeSigningKey(folder);
  const release = join(REPO, 'build', 'deb-test-release');
  const archive = makeRepositoryKey();
  run('scripts/release.sh', [
    '--endpoint', 'https://127.0.0.1/mossle/latest.json', '--secret-key', key.secretFile, '--public-key', key.publicFile,
    '--version', NEW, '--build-dir', release, '--reuse-libraries-from', 'build',
    '--apt-key', archive.key, '--apt-key-passphrase-file', archive.passphraseFile, '--reuse-deb-libraries-from', 'build/deb-test-old',
  ]);
  repository = join(release, 'package', 'apt');
  port = await serveRepository(repository);
  desktop = await startVirtualDesktop();
}, 1_200_000);

afterAll(async () => {
  await desktop?.stop();
  await new Promise((done) => (server ? server.close(done) : done(undefined)));
  removeMossle();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

describe('the .deb', () => {
  test('passes lintian without errors or warnings', () => {
    const newDeb = readdirSync(join(repository, 'pool/main/m/mossle')).map((name) => join(repository, 'pool/main/m/mossle', name));
    for (const deb of [oldDeb, ...newDeb]) {
      const check = spawnSync('lintian', ['--fail-on', 'error,warning', '--pedantic', deb], { encoding: 'utf8' });
      expect(check.stdout.split('\n').filter((line) => /^[EW]: /.test(line)), deb).toEqual([]);
      expect(check.status, check.stdout + check.stderr).toBe(0);
    }
  });

  test('installs with apt, starts, upgrades from the signed repository and is removed leaving only the data', async () => {
    run('apt-get', ['install', ...APT, oldDeb]);
    expect(installedVersion()).toBe(OLD);
    expect(run('/usr/bin/mossle', ['--version'])).toBe(`Mossle ${OLD}\n`);
    expect(readlinkSync('/usr/lib/mossle/current')).toBe(OLD);
    // A package-managed install is removed by the package manager, not by itself.
    const uninstall = spawnSync('/usr/bin/mossle', ['--uninstall'], { encoding: 'utf8' });
    expect(uninstall.status).toBe(1);
    expect(uninstall.stderr).toContain('软件包管理器');
    await startInstalled(OLD);

    // The repository as a user adds it: its sources entry and keyring, pointed at this machine.
    const sources = join(folder, 'sources.list.d');
    mkdirSync(sources);
    const entry = readFileSync(join(repository, 'mossle.sources'), 'utf8');
    expect(entry).toContain('URIs: https://127.0.0.1/mossle/apt\n');
    writeFileSync(join(sources, 'mossle.sources'), entry
      .replace(/^URIs: .*$/m, `URIs: http://127.0.0.1:${port}/`)
      .replace(/^Signed-By: .*$/m, `Signed-By: ${join(repository, 'mossle-archive-keyring.gpg')}`));
    await aptWithRepository(['update']);
    await aptWithRepository(['upgrade']);
    expect(installedVersion()).toBe(NEW);
    expect(readlinkSync('/usr/lib/mossle/current')).toBe(NEW);
    expect(existsSync(`/usr/lib/mossle/${OLD}`)).toBe(false);
    expect(run('/usr/bin/mossle', ['--version'])).toBe(`Mossle ${NEW}\n`);
    await startInstalled(NEW);

    const files = run('dpkg-query', ['-L', 'mossle']).split('\n').filter(Boolean);
    const own = files.filter((path) => path.includes('mossle'));
    expect(own).toEqual(expect.arrayContaining(['/usr/bin/mossle', '/usr/lib/mossle', '/usr/share/doc/mossle/copyright']));
    run('apt-get', ['remove', ...APT, 'mossle']);
    // Not even configuration files are left (the package has none), so dpkg forgets it entirely.
    expect(spawnSync('dpkg-query', ['-W', 'mossle']).status).not.toBe(0);
    const left = files.filter((path) => {
      try {
        const stat = lstatSync(path);
        // Shared folders (/usr/share/icons/hicolor/48x48/apps …) belong to other packages too.
        return !stat.isDirectory() || path.includes('mossle');
      } catch {
        return false;
      }
    });
    expect(left).toEqual([]);
    // The user's settings and data are theirs: apt leaves them.
    expect(readdirSync(dataDir()).length).toBeGreaterThan(0);
  });
});
