import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { buildCharacterGlb, buildMeshes } from './character/buildCharacter';
import { garmentCatalogueText } from './garments/garmentCatalogue';
import { brandMarkSvg } from './logo/brandMark';
import { APP_ICON_SIZES, portraitPng, portraitSvg } from './logo/portraitIcon';

/**
 * The application icon and tray image (one head portrait) at every size, under icons/: installed into the
 * hicolor theme and compiled into the host, but not part of the pages' asset table.
 */
export function iconAssets(): Map<string, Uint8Array> {
  const icons = new Map<string, Uint8Array>([['icons/mossle.svg', new TextEncoder().encode(portraitSvg())]]);
  for (const size of APP_ICON_SIZES) icons.set(`icons/mossle-${size}.png`, portraitPng(size));
  return icons;
}

/** Every generated asset: file name (relative to assets/) → bytes. Deterministic: same code, same bytes. */
export function generateAssets(): Map<string, Uint8Array> {
  return new Map<string, Uint8Array>([
    ['pet-animated.glb', buildCharacterGlb()],
    ['clothes.json', new TextEncoder().encode(garmentCatalogueText(buildMeshes()))],
    ['brand-mark.svg', new TextEncoder().encode(brandMarkSvg())],
    ...iconAssets(),
  ]);
}

/** Writes the assets into a folder (default: the repository's assets/); `--quiet` skips the listing. */
export function main(args: readonly string[]): void {
  const quiet = args.includes('--quiet');
  const folder = resolve(args.find((arg) => !arg.startsWith('--')) ?? 'assets');
  for (const [name, bytes] of generateAssets()) {
    mkdirSync(dirname(join(folder, name)), { recursive: true });
    writeFileSync(join(folder, name), bytes);
    if (!quiet) console.log(`${name}: ${bytes.length} bytes`);
  }
}
