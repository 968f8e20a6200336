import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// Unit and service tests. Tests that touch storage start their own
// ridgeward-devhost (see tests/page/devhost.ts); the pinned zone and locale
// keep date and number formatting reproducible.
process.env.TZ ??= 'UTC';
process.env.LANG = 'en_US.UTF-8';

export default defineConfig({
  plugins: [react()],
  test: {
    include: ['ui/**/*.test.{ts,tsx}', 'tests/page/**/*.test.{ts,tsx}'],
    environment: 'node',
    setupFiles: ['tests/page/setup.ts'],
    passWithNoTests: true,
    testTimeout: 30_000,
    hookTimeout: 60_000,
  },
});
