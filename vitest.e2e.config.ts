import { defineConfig } from 'vitest/config';

// End-to-end suites: the real application on a virtual X desktop, one file at a time.
export default defineConfig({
  test: {
    include: ['tests/e2e/**/*.e2e.test.ts'],
    environment: 'node',
    setupFiles: ['tests/e2e/support/reportFailures.ts'],
    fileParallelism: false,
    // Conditions are polled until they hold: on a busy machine frames and answers come late, never wrong.
    expect: { poll: { timeout: 60_000, interval: 100 } },
    testTimeout: 180_000,
    hookTimeout: 240_000,
  },
});
