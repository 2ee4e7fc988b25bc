import { rmSync } from 'node:fs';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';

import { launchHeadlessChromium } from '../../../tools/headlessChromium';
import { buildPages } from './buildPages';
import { serveFolder } from './staticServer';

export interface PagesInChromium {
  readonly browser: Browser;
  /** The address the built documents are served from (no trailing slash). */
  readonly url: string;
  /** The folder the documents were built into. */
  readonly folder: string;
}

/**
 * For a browser test file: builds the documents once, serves them on 127.0.0.1 and starts headless
 * Chromium before the file's tests, and takes it all down after them.
 */
export function usePagesInChromium(options: { chromiumArgs?: readonly string[] } = {}): PagesInChromium {
  let browser: Browser | undefined;
  let server: Awaited<ReturnType<typeof serveFolder>> | undefined;
  let built: string | undefined;

  beforeAll(async () => {
    built = await buildPages();
    server = await serveFolder(built);
    browser = await launchHeadlessChromium(options.chromiumArgs);
  });

  afterAll(async () => {
    await browser?.close();
    await server?.close();
    if (built) rmSync(built, { recursive: true, force: true });
  });

  return {
    get browser() {
      return browser!;
    },
    get url() {
      return server!.url;
    },
    get folder() {
      return built!;
    },
  };
}
