import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

import { watModules } from './tools/watModules.mjs';

// The page is built into dist/ and compiled into the host binary, so paths
// must be absolute from the origin root ("/assets/...").
export default defineConfig({
  root: 'ui',
  base: '/',
  envDir: '..',
  plugins: [react(), watModules()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    sourcemap: false,
    target: 'es2022',
  },
});
