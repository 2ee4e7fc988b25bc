/**
 * Builds of Mossle configured for the update tests: the update endpoint of the test's release host, the
 * test's minisign key, and trust in the test's certificate authority (a test-only build option). They link
 * the host libraries of the main build (only the per-build configuration is compiled), and live in
 * <main build>/update-e2e/ so later runs are incremental.
 */
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';

import { BINARY } from './mossleApp';

const REPO = resolve(import.meta.dirname, '../../..');
const MAIN_BUILD = dirname(BINARY);
const BUILDS = join(MAIN_BUILD, 'update-e2e');

export interface SigningKey {
  secretFile: string;
  publicFile: string;
  /** The public key file as base64 (what MOSSLE_UPDATE_PUBKEY holds). */
  base64: string;
}

export function makeSigningKey(folder: string, name = 'update'): SigningKey {
  const secretFile = join(folder, `${name}.key`);
  const publicFile = join(folder, `${name}.pub`);
  execFileSync('minisign', ['-G', '-W', '-f', '-p', publicFile, '-s', secretFile], { stdio: 'ignore' });
  return { secretFile, publicFile, base64: readFileSync(publicFile).toString('base64') };
}

function cmake(args: string[]): void {
  execFileSync('cmake', args, { cwd: REPO, stdio: ['ignore', 'ignore', 'inherit'] });
}

function configuration(version: string, endpoint: string, key: SigningKey): string[] {
  return [
    `-DMOSSLE_VERSION=${version}`,
    `-DMOSSLE_UPDATE_ENDPOINT=${endpoint}`,
    `-DMOSSLE_UPDATE_PUBKEY=${key.base64}`,
    '-DMOSSLE_UPDATE_TRUST_TEST_CA=ON',
    `-DMOSSLE_REUSE_LIBRARIES_FROM=${MAIN_BUILD}`,
  ];
}

/**
 * Builds `version` in the folder `name` with the update tests' configuration and `cmakeArgs` (given every
 * time: a build folder keeps what it was given last); answers the program in its build folder.
 */
export function buildConfigured(name: string, version: string, endpoint: string, key: SigningKey, cmakeArgs: string[] = []): string {
  const dir = join(BUILDS, name);
  cmake(['-S', '.', '-B', dir, '-DCMAKE_BUILD_TYPE=Release', ...configuration(version, endpoint, key), ...cmakeArgs]);
  cmake(['--build', dir, '--target', 'mossle', 'mossle-launcher']);
  return join(dir, 'mossle');
}

/** Builds `version` and installs it under `prefix` (cmake --install); answers the installed bin/mossle. */
export function buildAndInstall(version: string, endpoint: string, key: SigningKey, prefix: string): string {
  buildConfigured(version, version, endpoint, key);
  return installInto(version, prefix);
}

/** Installs the already built `version` (buildAndInstall first) into another prefix. */
export function installInto(version: string, prefix: string): string {
  cmake(['--install', join(BUILDS, version), '--prefix', prefix]);
  return join(prefix, 'bin', 'mossle');
}

export interface Release {
  archive: string;
  signatureFile: string;
  manifest: Record<string, unknown>;
  /** Where the manifest says the package is, as a path on the release host. */
  packagePath: string;
  size: number;
}

/**
 * Makes a signed release of `version` with the project's release script (CPack, minisign, latest.json).
 * `cmakeArgs` are passed to its configuration every time (a build folder keeps what it was given last).
 */
export function release(version: string, endpoint: string, key: SigningKey, notes: string, cmakeArgs: string[] = []): Release {
  const dir = join(BUILDS, version);
  mkdirSync(dir, { recursive: true });
  const notesFile = join(dir, 'notes.txt');
  writeFileSync(notesFile, notes);
  const args = ['--endpoint', endpoint, '--secret-key', key.secretFile, '--public-key', key.publicFile, '--version', version,
    '--notes', notesFile, '--build-dir', dir, '--reuse-libraries-from', MAIN_BUILD,
    '--extra-cmake-arg', '-DMOSSLE_UPDATE_TRUST_TEST_CA=ON', ...cmakeArgs.flatMap((arg) => ['--extra-cmake-arg', arg])];
  const archive = execFileSync(join(REPO, 'scripts/release.sh'), args, { cwd: REPO, stdio: ['ignore', 'pipe', 'inherit'] })
    .toString()
    .trim()
    .split('\n')
    .pop()!;
  const absolute = resolve(REPO, archive);
  const manifest = JSON.parse(readFileSync(join(dirname(absolute), 'latest.json'), 'utf8'));
  const url = (manifest.platforms['linux-x86_64'] as { url: string }).url;
  return { archive: absolute, signatureFile: `${absolute}.minisig`, manifest, packagePath: new URL(url).pathname, size: statSync(absolute).size };
}

/** A signed package whose program is a shell script (for a new version that cannot start), with its manifest. */
export function scriptRelease(folder: string, version: string, script: string, endpoint: string, key: SigningKey): Release {
  const root = join(folder, `script-${version}`);
  mkdirSync(join(root, version), { recursive: true });
  writeFileSync(join(root, version, 'mossle'), `#!/bin/sh\n${script}\n`, { mode: 0o755 });
  const archive = join(folder, `mossle-${version}-linux-x86_64.tar.gz`);
  execFileSync('tar', ['-czf', archive, '-C', root, version]);
  execFileSync('minisign', ['-S', '-s', key.secretFile, '-m', archive, '-x', `${archive}.minisig`], { stdio: 'ignore' });
  const packagePath = `/mossle/releases/${version}/linux-x86_64/mossle-${version}-linux-x86_64.tar.gz`;
  const manifest = {
    version,
    notes: '',
    platforms: {
      'linux-x86_64': { url: new URL(packagePath, endpoint).href, signature: readFileSync(`${archive}.minisig`).toString('base64') },
    },
  };
  return { archive, signatureFile: `${archive}.minisig`, manifest, packagePath, size: statSync(archive).size };
}
