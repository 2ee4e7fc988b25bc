import { defineConfig } from 'vitest/config';

// The pages in headless Chromium (playwright-core driving Debian's /usr/bin/chromium), one file at a time.
export default defineConfig({
  test: {
    include: ['web/**/*.browser.ts', 'tests/browser/**/*.browser.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 180_000,
  },
});
