import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { buildCharacterGlb, buildMeshes } from './character/buildCharacter';
import { garmentCatalogueText } from './garments/garmentCatalogue';
import { brandMarkSvg } from './logo/brandMark';
import { trayIconPng } from './logo/trayIcon';

/** Every generated asset: file name → bytes. Deterministic: same code, same bytes. */
export function generateAssets(): Map<string, Uint8Array> {
  return new Map<string, Uint8Array>([
    ['pet-animated.glb', buildCharacterGlb()],
    ['clothes.json', new TextEncoder().encode(garmentCatalogueText(buildMeshes()))],
    ['brand-mark.svg', new TextEncoder().encode(brandMarkSvg())],
    ['tray-icon.png', trayIconPng()],
  ]);
}

/** Writes the assets into a folder (default: the repository's assets/); `--quiet` skips the listing. */
export function main(args: readonly string[]): void {
  const quiet = args.includes('--quiet');
  const folder = resolve(args.find((arg) => !arg.startsWith('--')) ?? 'assets');
  mkdirSync(folder, { recursive: true });
  for (const [name, bytes] of generateAssets()) {
    writeFileSync(join(folder, name), bytes);
    if (!quiet) console.log(`${name}: ${bytes.length} bytes`);
  }
}
