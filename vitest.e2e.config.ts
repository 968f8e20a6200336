import { defineConfig } from 'vitest/config';

// End-to-end tests: headless Chromium (playwright-core) against the built page
// served by ridgeward-devhost, plus the real window under Xvfb.
process.env.TZ ??= 'UTC';
process.env.LANG = 'C.UTF-8';

export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    // A real-window case starts the window (and its web processes) once or
    // twice; on a machine busy with other builds that alone takes a minute.
    testTimeout: 300_000,
    hookTimeout: 300_000,
    fileParallelism: false,
    // A browser under load can take seconds to redraw; polls wait for it.
    expect: { poll: { timeout: 15_000 } },
  },
});
