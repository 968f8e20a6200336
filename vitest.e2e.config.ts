import { availableParallelism } from 'node:os';

import { defineConfig } from 'vitest/config';

// End-to-end tests: headless Chromium (playwright-core) against the built page
// served by ridgeward-devhost, plus the real window under Xvfb.
process.env.TZ ??= 'UTC';
process.env.LANG = 'C.UTF-8';

export default defineConfig({
  test: {
    include: ['e2e/**/*.e2e.ts'],
    environment: 'node',
    // Built once for every file.
    globalSetup: ['e2e/support/pagesBuilt.ts'],
    // Each file on an X display of its own, so that files run side by side.
    setupFiles: ['e2e/support/ownDisplay.ts'],
    // A file keeps a browser or a window (with its web processes) busy: about
    // two cores' worth each, so as many files at once as half the cores.
    pool: 'forks',
    maxWorkers: Math.max(1, Math.floor(availableParallelism() / 2)),
    // A real-window case starts the window (and its web processes) once or
    // twice; on a machine busy with other builds that alone takes a minute.
    testTimeout: 300_000,
    hookTimeout: 300_000,
    // A browser under load can take seconds to redraw; polls wait for it.
    expect: { poll: { timeout: 15_000 } },
  },
});
