import { defineConfig } from 'vitest/config';

// End-to-end tests: headless Chromium (playwright-core) against the built page
// served by ridgeward-devhost, plus the real window under Xvfb.
process.env.TZ ??= 'UTC';
process.env.LANG = 'C.UTF-8';

export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    passWithNoTests: true,
    testTimeout: 120_000,
    hookTimeout: 120_000,
    fileParallelism: false,
    // A browser under load can take seconds to redraw; polls wait for it.
    expect: { poll: { timeout: 15_000 } },
  },
});
