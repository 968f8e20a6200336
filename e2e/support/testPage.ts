// The page as the end-to-end tests run it: built once per test file with the
// network services pointed at loopback, so that nothing leaves the machine.

import { spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

/** Nothing listens on the discard port: a request there fails at once. */
const CLOSED_ORIGIN = 'http://127.0.0.1:9';
const CLOSED_RATES_URL = `${CLOSED_ORIGIN}/v4/latest/USD`;

// The update service the page asks: the closed port until a test file starts
// the update stub, whose port the system picks (another run on the same
// machine may have a stub of its own).
let updateService = CLOSED_ORIGIN;
const built = new Map<string, string>();

/** Points the test pages built from now on at the update service at `origin`. */
export function useUpdateService(origin: string): void {
  updateService = origin;
}

const ROOT = resolve(__dirname, '../..');
// Vite's command line run by this test run's own node, not whichever `npx` is first on PATH.
const VITE = join(ROOT, 'node_modules/vite/bin/vite.js');

/** Runs `vite build` with the arguments into a fresh folder and answers the folder. */
function viteBuild(name: string, args: readonly string[], env: NodeJS.ProcessEnv = process.env): string {
  const outDir = mkdtempSync(join(tmpdir(), `rw-${name}-`));
  // Each build writes its own folder, so two runs of the suite on this
  // checkout may build at once: Vite's one-build-per-project lock is not for us.
  const result = spawnSync(process.execPath, [VITE, 'build', ...args, '--outDir', outDir, '--emptyOutDir', '--logLevel', 'error', '--bypass-lock'], {
    cwd: ROOT,
    env,
    encoding: 'utf8',
  });
  if (result.status !== 0) throw new Error(`${name} build failed:\n${result.stdout}\n${result.stderr}`);
  return outDir;
}

export function testPageDir(): string {
  const done = built.get(updateService);
  if (done) return done;
  const outDir = viteBuild('test-page', [], {
    ...process.env,
    VITE_VERSION_SERVICE_URL: updateService,
    VITE_DESKTOP_DOWNLOAD_URL: `${updateService}/download`,
    VITE_EXCHANGE_RATE_API_URL: CLOSED_RATES_URL,
  });
  built.set(updateService, outDir);
  return outDir;
}

/**
 * One of the end-to-end tests' own pages (e2e/support/<name>/index.html),
 * built with the program's Vite configuration, so that the program's modules
 * it uses compile as they do in the program.
 */
export function supportPageDir(name: string): string {
  return viteBuild(name, [resolve(__dirname, name), '--config', join(ROOT, 'vite.config.ts')]);
}
