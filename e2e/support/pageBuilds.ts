// Builds the pages the end-to-end tests serve, with the network services
// pointed at loopback so that nothing leaves the machine.

import { spawn } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

/** Nothing listens on the discard port: a request there fails at once. */
export const CLOSED_ORIGIN = 'http://127.0.0.1:9';
const CLOSED_RATES_URL = `${CLOSED_ORIGIN}/v4/latest/USD`;

/** The end-to-end tests' own pages (e2e/support/<name>/index.html). */
export const SUPPORT_PAGES = ['exportPage', 'pdfReportPage'] as const;
export type SupportPage = (typeof SUPPORT_PAGES)[number];

export interface BuiltPages {
  testPage: string;
  support: Record<SupportPage, string>;
}

const ROOT = resolve(__dirname, '../..');
// Vite's command line run by this test run's own node, not whichever `npx` is first on PATH.
const VITE = join(ROOT, 'node_modules/vite/bin/vite.js');

/** Runs `vite build` with the arguments into a fresh folder and answers the folder. */
function viteBuild(name: string, args: readonly string[], env: NodeJS.ProcessEnv = process.env): Promise<string> {
  const outDir = mkdtempSync(join(tmpdir(), `rw-${name}-`));
  // Each build writes its own folder, so builds may run at once (several
  // here, or another run of the suite on this checkout): Vite's
  // one-build-per-project lock is not for us.
  const build = spawn(
    process.execPath,
    [VITE, 'build', ...args, '--outDir', outDir, '--emptyOutDir', '--logLevel', 'error', '--bypass-lock'],
    {
      cwd: ROOT,
      env,
      stdio: ['ignore', 'pipe', 'pipe'],
    },
  );
  let output = '';
  build.stdout.setEncoding('utf8').on('data', (chunk: string) => (output += chunk));
  build.stderr.setEncoding('utf8').on('data', (chunk: string) => (output += chunk));
  return new Promise((done, fail) => {
    build.once('error', fail);
    build.once('close', (code) => (code === 0 ? done(outDir) : fail(new Error(`${name} build failed:\n${output}`))));
  });
}

/** Builds the test page asking the update service at `origin`. */
export function buildTestPage(origin = CLOSED_ORIGIN): Promise<string> {
  return viteBuild('test-page', [], {
    ...process.env,
    VITE_VERSION_SERVICE_URL: origin,
    VITE_DESKTOP_DOWNLOAD_URL: `${origin}/download`,
    VITE_EXCHANGE_RATE_API_URL: CLOSED_RATES_URL,
  });
}

/** Builds one of the end-to-end tests' own pages with the program's Vite configuration, so that the program's modules compile as in the program. */
export function buildSupportPage(name: SupportPage): Promise<string> {
  return viteBuild(name, [resolve(__dirname, name), '--config', join(ROOT, 'vite.config.ts')]);
}
