// The page as the end-to-end tests run it: built once per test file with the
// network services pointed at loopback, so that nothing leaves the machine.

import { spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

/** The update service stub listens here; the test page asks it. */
export const UPDATE_STUB_PORT = 47615;
export const UPDATE_STUB_ORIGIN = `http://127.0.0.1:${UPDATE_STUB_PORT}`;
export const TEST_DOWNLOAD_URL = `${UPDATE_STUB_ORIGIN}/download`;
/** Nothing listens on the discard port: a rate refresh fails at once. */
export const CLOSED_RATES_URL = 'http://127.0.0.1:9/v4/latest/USD';

let built: string | null = null;

export function testPageDir(): string {
  if (built) return built;
  const outDir = mkdtempSync(join(tmpdir(), 'rw-test-page-'));
  const root = resolve(__dirname, '../..');
  const result = spawnSync('npx', ['vite', 'build', '--outDir', outDir, '--emptyOutDir', '--logLevel', 'error'], {
    cwd: root,
    env: {
      ...process.env,
      VITE_VERSION_SERVICE_URL: UPDATE_STUB_ORIGIN,
      VITE_DESKTOP_DOWNLOAD_URL: TEST_DOWNLOAD_URL,
      VITE_EXCHANGE_RATE_API_URL: CLOSED_RATES_URL,
    },
    encoding: 'utf8',
  });
  if (result.status !== 0) throw new Error(`test page build failed:\n${result.stdout}\n${result.stderr}`);
  built = outDir;
  return outDir;
}
