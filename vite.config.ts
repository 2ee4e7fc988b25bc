import { defineConfig, type Plugin } from 'vite';
import { basename, dirname, join, resolve } from 'node:path';
import { existsSync, renameSync, rmSync } from 'node:fs';
import { landingDownloads } from './web/site/downloadCards.ts';

/**
 * The three documents live in their own folders under web/, but the asset table serves them from its root
 * ("pet.html", "panel.html", "index.html"). Scripts are referenced from the root ("/assets/…"), so moving
 * the documents up does not break their links.
 */
function documentsAtRoot(): Plugin {
  return {
    name: 'documents-at-root',
    writeBundle(options, bundle) {
      const outDir = options.dir!;
      for (const key of Object.keys(bundle)) {
        if (!key.endsWith('.html') || !key.includes('/')) continue;
        renameSync(join(outDir, key), join(outDir, basename(key)));
        rmSync(join(outDir, dirname(key)), { recursive: true, force: true });
      }
    },
  };
}

/** The icon files under assets/icons/ are installed with the program and compiled into the host, not served. */
function iconsOutsideThePages(): Plugin {
  return {
    name: 'icons-outside-the-pages',
    writeBundle(options) {
      rmSync(join(options.dir!, 'icons'), { recursive: true, force: true });
    },
  };
}

const documents: Record<string, string> = Object.fromEntries(
  Object.entries({
    pet: resolve(import.meta.dirname, 'web/pet/pet.html'),
    panel: resolve(import.meta.dirname, 'web/panel/panel.html'),
    index: resolve(import.meta.dirname, 'web/site/index.html'),
  }).filter(([, path]) => existsSync(path)),
);

export default defineConfig({
  root: resolve(import.meta.dirname, 'web'),
  base: '/',
  publicDir: resolve(import.meta.dirname, 'assets'),
  // MOSSLE_DOWNLOAD_HOST: where the landing page's download links point (CMake passes its setting).
  plugins: [documentsAtRoot(), iconsOutsideThePages(), landingDownloads(process.env.MOSSLE_DOWNLOAD_HOST)],
  build: {
    outDir: resolve(import.meta.dirname, 'dist/web'),
    emptyOutDir: true,
    target: 'chrome100',
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    rollupOptions: { input: documents },
  },
});
