import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['web/**/*.test.ts', 'tools/**/*.test.ts', 'desktop-integration/**/*.test.ts', 'tests/bench/**/*.test.ts'],
    environment: 'node',
  },
});
