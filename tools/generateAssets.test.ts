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
    const names = readdirSync(fresh).sort();
    expect(names).toEqual(['brand-mark.svg', 'clothes.json', 'pet-animated.glb', 'tray-icon.png']);
    for (const name of names) {
      const expected = readFileSync(join(committed, name));
      const actual = readFileSync(join(fresh, name));
      expect(actual.equals(expected), `${name} differs from a fresh run: run \`npm run assets\``).toBe(true);
    }
  }, 60_000);
});
