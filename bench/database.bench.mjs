// Database benchmark: a portfolio of 5,000 assets and 1,000 of each other
// item kind, read back and written to with an encryption key, through
// ridgeward-devhost from Chromium. Prints milliseconds; asserts nothing.
//
//   node bench/database.bench.mjs [--assets N] [--others N] [--rounds N]

import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build, runnerImport } from 'vite';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const counts = { assets: option('assets', 5000), others: option('others', 1000) };
const rounds = option('rounds', 7);

async function pageBundle() {
  const output = await build({
    configFile: false,
    root,
    logLevel: 'warn',
    build: {
      write: false,
      minify: false,
      lib: { entry: join(root, 'bench/database.bench.page.ts'), formats: ['iife'], name: 'databaseBenchBundle' },
    },
  });
  const [result] = Array.isArray(output) ? output : [output];
  return result.output[0].code;
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(1)} ms, min ${sorted[0].toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms (${values.length} runs)`;
}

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
  const setup = await page.evaluate(
    ([origin, token, sizes]) => window.databaseBench.setup(origin, token, sizes),
    [host.origin, host.token, counts],
  );
  const reads = [];
  for (let i = 0; i < rounds; i++) reads.push(await page.evaluate(() => window.databaseBench.readPortfolio()));
  const selects = [];
  for (let i = 0; i < rounds; i++) selects.push(await page.evaluate(() => window.databaseBench.selectOnly()));
  const saves = [];
  for (let i = 0; i < rounds * 3; i++) saves.push(await page.evaluate(() => window.databaseBench.saveOneAsset()));
  console.log(`portfolio: ${counts.assets} assets, ${counts.others} liabilities, incomes and expenses each; key set`);
  console.log(`derive key (PBKDF2, 100000 iterations): ${setup.deriveMs.toFixed(1)} ms`);
  console.log(`write the portfolio (one import transaction): ${setup.importMs.toFixed(1)} ms`);
  console.log(`read the portfolio and its four item lists: ${summary(reads)}`);
  console.log(`  of which the same rows fetched without decryption: ${summary(selects)}`);
  console.log(`save one asset into it: ${summary(saves)}`);
} finally {
  await context.close();
  rmSync(profile, { recursive: true, force: true });
  await host.stop();
}
