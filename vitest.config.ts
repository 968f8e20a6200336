import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Unit and service tests. Tests that touch storage start their own
// ridgeward-devhost (see tests/page/devhost.ts); the pinned zone and locale
// keep date and number formatting reproducible (the formatters name en-US
// themselves; C.UTF-8 exists on every machine, so no locale warnings).
process.env.TZ ??= 'UTC';
process.env.LANG = 'C.UTF-8';

export default defineConfig({
  plugins: [react()],
  test: {
    include: ['ui/**/*.test.{ts,tsx}', 'tests/page/**/*.test.{ts,tsx}', 'tools/**/*.test.js'],
    environment: 'node',
    setupFiles: ['tests/page/setup.ts'],
    // Storage tests drive the real test host and the page's code together: on
    // a machine whose every core is busy one of them may take a minute or
    // more, and a limit is only there to end a test that hangs.
    testTimeout: 120_000,
    hookTimeout: 180_000,
  },
});
