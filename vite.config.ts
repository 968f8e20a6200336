import { defineConfig, type Plugin } from 'vite';
import react from '@vitejs/plugin-react';

import { buildSetting } from './ui/build-defaults.ts';

/**
 * Names the origins the page's own code fetches from in its index.html
 * (<meta name="ridgeward-connect-src">), where both hosts read them for the
 * content security policy they send: the exchange-rate service, a build
 * setting that test builds point at loopback. The update service needs no
 * entry, since the page reaches it through the host's HTTP command.
 */
function declareConnectOrigins(): Plugin {
  let origins: string[] = [];
  return {
    name: 'ridgeward-connect-origins',
    configResolved(config) {
      const rates = buildSetting('VITE_EXCHANGE_RATE_API_URL', config.env.VITE_EXCHANGE_RATE_API_URL);
      const address = URL.parse(rates);
      if (address === null || (address.protocol !== 'https:' && address.protocol !== 'http:')) {
        throw new Error(`VITE_EXCHANGE_RATE_API_URL must be an http or https address, not "${rates}"`);
      }
      origins = [address.origin];
    },
    transformIndexHtml: () => [
      { tag: 'meta', attrs: { name: 'ridgeward-connect-src', content: origins.join(' ') }, injectTo: 'head' },
    ],
  };
}

// The page is built into dist/ and compiled into the host binary, so paths
// must be absolute from the origin root ("/assets/...").
export default defineConfig({
  root: 'ui',
  base: '/',
  envDir: '..',
  plugins: [react(), declareConnectOrigins()],
  // Module workers: the PDF report's worker loads its embedded fonts as chunks of their own, on use.
  worker: { format: 'es' },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsDir: 'assets',
    sourcemap: false,
    target: 'es2022',
  },
});
