import { defineConfig } from 'vitest/config';

// Suites that change the machine itself (install system-wide with apt): run alone by
// scripts/test-packages.sh, never by `make test`, and one run at a time on a machine.
export default defineConfig({
  test: {
    include: ['tests/system/**/*.system.test.ts'],
    environment: 'node',
    setupFiles: ['tests/e2e/support/reportFailures.ts'],
    fileParallelism: false,
    expect: { poll: { timeout: 60_000, interval: 100 } },
    testTimeout: 600_000,
    hookTimeout: 1_200_000,
  },
});
