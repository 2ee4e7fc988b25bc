import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { main } from './generateAssets';

const committed = resolve(import.meta.dirname, '../assets');
const fresh = mkdtempSync(join(tmpdir(), 'mossle-assets-'));

afterAll(() => rmSync(fresh, { recursive: true, force: true }));

describe('generated assets', () => {
  it('a fresh run reproduces the committed files byte for byte', () => {
    main([fresh, '--quiet']);
    const names = (readdirSync(fresh, { recursive: true, withFileTypes: true }) as import('node:fs').Dirent[])
      .filter((entry) => entry.isFile())
      .map((entry) => join(entry.parentPath, entry.name).slice(fresh.length + 1))
      .sort();
    const sizes = [16, 22, 24, 32, 48, 64, 128, 256, 512];
    expect(names).toEqual(
      ['brand-mark.svg', 'clothes.json', ...sizes.map((s) => `icons/mossle-${s}.png`).sort(), 'icons/mossle.svg', 'pet-animated.glb'].sort(),
    );
    for (const name of names) {
      const expected = readFileSync(join(committed, name));
      const actual = readFileSync(join(fresh, name));
      expect(actual.equals(expected), `${name} differs from a fresh run: run \`npm run assets\``).toBe(true);
    }
  }, 60_000);
});
