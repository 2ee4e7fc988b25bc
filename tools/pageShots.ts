import { mkdirSync, rmSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { buildPages } from '../tests/browser/support/buildPages';
import { serveFolder } from '../tests/browser/support/staticServer';
import { launchHeadlessChromium } from './headlessChromium';

/** The visitor's documents and the widths they are looked at in. */
const DOCUMENTS = [
  { name: 'landing', path: '/index.html', frame: true },
  { name: 'lab', path: '/pet.html?lab', frame: false },
] as const;
const WIDTHS = [1280, 800, 420] as const;

/**
 * Builds the pages and takes full-page screenshots of the landing page and the motion lab at each width,
 * once the character is on the stage, into a folder (default build/page-shots).
 */
export async function main(args: readonly string[]): Promise<void> {
  const out = resolve(args[0] ?? 'build/page-shots');
  mkdirSync(out, { recursive: true });
  const built = await buildPages();
  const server = await serveFolder(built);
  const browser = await launchHeadlessChromium();
  try {
    for (const shot of DOCUMENTS) {
      for (const width of WIDTHS) {
        const page = await browser.newPage({ viewport: { width, height: 860 } });
        page.on('pageerror', (error) => console.error('[page]', error.message));
        await page.goto(`${server.url}${shot.path}`);
        const frame = shot.frame ? await (await page.locator('iframe').elementHandle())!.contentFrame() : page.mainFrame();
        await frame!.waitForFunction(() => (window as { petReady?: boolean }).petReady === true, null, { timeout: 120_000 });
        // Both settings sections open, so the picture shows every control.
        if (!shot.frame) await page.evaluate(() => document.querySelectorAll('details').forEach((section) => (section.open = true)));
        const file = join(out, `${shot.name}-${width}.png`);
        await page.screenshot({ path: file, fullPage: true });
        console.log(file);
        await page.close();
      }
    }
  } finally {
    await browser.close();
    await server.close();
    rmSync(built, { recursive: true, force: true });
  }
}
