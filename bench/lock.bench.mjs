// Lock benchmark: PIN set-up (which encrypts the existing items), PIN
// verification and PIN change (which re-encrypts them) on a database of
// 1,000 items, through ridgeward-devhost from Chromium. Prints milliseconds;
// asserts nothing.
//
//   node bench/lock.bench.mjs [--items N]

import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build, runnerImport } from 'vite';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const at = process.argv.indexOf('--items');
const items = at > 0 ? Number(process.argv[at + 1]) : 1000;

async function pageBundle() {
  const output = await build({
    configFile: false,
    root,
    logLevel: 'warn',
    build: {
      write: false,
      minify: false,
      lib: { entry: join(root, 'bench/lock.bench.page.ts'), formats: ['iife'], name: 'lockBenchBundle' },
    },
  });
  const [result] = Array.isArray(output) ? output : [output];
  return result.output[0].code;
}

// The helper finds the binary relative to its own file, which this runner does not provide.
process.env.RIDGEWARD_DEVHOST ??= join(root, 'build/ridgeward-devhost');
const { module: devhostModule } = await runnerImport(join(root, 'tests/page/devhost.ts'));
const host = await devhostModule.startDevhost();
const profile = mkdtempSync(join(tmpdir(), 'rw-bench-chromium-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run'],
});
try {
  const page = context.pages()[0] ?? (await context.newPage());
  // Any page of the host's origin will do; the application itself is not loaded.
  await page.goto(`${host.origin}/bench-blank`);
  await page.addScriptTag({ content: await pageBundle() });
  const figures = await page.evaluate(
    ([origin, token, count]) => window.lockBench.run(origin, token, count),
    [host.origin, host.token, items],
  );
  console.log(`database: one portfolio with ${items} items (a quarter of each kind)`);
  console.log(`setupPin (derive key, encrypt every item once): ${figures.setupMs.toFixed(1)} ms`);
  console.log(`verifyPin (derive key, database set-up with the key): ${figures.verifyMs.toFixed(1)} ms`);
  console.log(`changePin (verify, derive the new key, re-encrypt in one transaction): ${figures.changeMs.toFixed(1)} ms`);
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
  await host.stop();
}
