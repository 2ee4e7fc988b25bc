import { defineConfig } from 'vitest/config';

// The pages in headless Chromium (playwright-core driving Debian's /usr/bin/chromium), one file at a time.
export default defineConfig({
  test: {
    include: ['web/**/*.browser.ts', 'tests/browser/**/*.browser.ts'],
    environment: 'node',
    fileParallelism: false,
    // Conditions are polled until they hold: on a busy machine frames and answers come late, never wrong.
    expect: { poll: { timeout: 60_000, interval: 100 } },
    testTimeout: 120_000,
    hookTimeout: 180_000,
  },
});
