/**
 * Writes the update manifest ("latest.json") for one release package:
 *
 *   node tools/run.mjs tools/release/updateManifest.ts --version 0.2.0 --url https://…/mossle-0.2.0-linux-x86_64.tar.gz \
 *     --signature package.tar.gz.minisig [--notes notes.txt] [--platform linux-x86_64] --out latest.json
 *
 * The manifest's `signature` is the base64 of the whole minisign signature file.
 */
import { readFileSync, writeFileSync } from 'node:fs';

export interface ReleaseEntry {
  version: string;
  notes: string;
  /** RFC 3339 publication time. */
  pubDate: string;
  platform: string;
  url: string;
  /** The text of the package's .minisig file. */
  signatureText: string;
}

export function buildUpdateManifest(release: ReleaseEntry): Record<string, unknown> {
  if (!/^\d+\.\d+\.\d+([-+].*)?$/.test(release.version)) throw new Error(`not a version: ${release.version}`);
  if (!release.url.startsWith('https://')) throw new Error(`the package address must be https: ${release.url}`);
  return {
    version: release.version,
    notes: release.notes,
    pub_date: release.pubDate,
    platforms: {
      [release.platform]: { url: release.url, signature: Buffer.from(release.signatureText, 'utf8').toString('base64') },
    },
  };
}

function option(args: string[], name: string, fallback?: string): string {
  const at = args.indexOf(`--${name}`);
  if (at >= 0 && at + 1 < args.length) return args[at + 1];
  if (fallback !== undefined) return fallback;
  throw new Error(`missing --${name}`);
}

export function main(args: string[]): void {
  const notesFile = option(args, 'notes', '');
  const manifest = buildUpdateManifest({
    version: option(args, 'version'),
    url: option(args, 'url'),
    signatureText: readFileSync(option(args, 'signature'), 'utf8'),
    notes: notesFile ? readFileSync(notesFile, 'utf8') : '',
    platform: option(args, 'platform', 'linux-x86_64'),
    pubDate: new Date().toISOString().replace(/\.\d{3}Z$/, 'Z'),
  });
  writeFileSync(option(args, 'out'), `${JSON.stringify(manifest, null, 2)}\n`);
}
