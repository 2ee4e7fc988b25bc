import { describe, expect, it } from 'vitest';

import { buildUpdateManifest } from './updateManifest';

describe('buildUpdateManifest', () => {
  const entry = {
    version: '0.2.0',
    notes: 'Fixes',
    pubDate: '2026-01-02T03:04:05Z',
    platform: 'linux-x86_64',
    url: 'https://releases.example.org/mossle/releases/0.2.0/linux-x86_64/mossle-0.2.0-linux-x86_64.tar.gz',
    signatureText: 'untrusted comment: x\nRUQ…\ntrusted comment: t\nAAA…\n',
  };

  it('puts the package under the platform, with the signature file as base64', () => {
    const manifest = buildUpdateManifest(entry) as { platforms: Record<string, { url: string; signature: string }> };
    expect(Object.keys(manifest)).toEqual(['version', 'notes', 'pub_date', 'platforms']);
    expect(manifest.platforms['linux-x86_64'].url).toBe(entry.url);
    expect(Buffer.from(manifest.platforms['linux-x86_64'].signature, 'base64').toString('utf8')).toBe(entry.signatureText);
  });

  it('refuses a plain-HTTP package address or a malformed version', () => {
    expect(() => buildUpdateManifest({ ...entry, url: entry.url.replace('https', 'http') })).toThrow(/https/);
    expect(() => buildUpdateManifest({ ...entry, version: '0.2' })).toThrow(/version/);
  });
});
