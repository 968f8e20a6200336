// What the browser benchmarks share: their command-line numbers, the page
// code bundled for Chromium, and a headless Chromium on a test host's origin.

import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build, runnerImport } from 'vite';

export const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');

/** The text after `--name` on the command line, else the fallback. */
export function textOption(name, fallback) {
  const at = process.argv.indexOf(`--${name}`);
  return at > 0 ? process.argv[at + 1] : fallback;
}

/** The number after `--name` on the command line, else the fallback. */
export function numberOption(name, fallback) {
  const text = textOption(name, undefined);
  return text === undefined ? fallback : Number(text);
}

/** The page module bundled as one script that sets `window[name]`. */
export async function pageBundle(entry, name) {
  return (await pageBundleWithStyles(entry, name)).script;
}

/** The same, with the style sheets that the module's imports bring (empty when none) and the files it loads by address. */
export async function pageBundleWithStyles(entry, name) {
  const output = await build({
    configFile: false,
    root,
    logLevel: 'warn',
    // A library build leaves this to its user; the page build sets it, and React and zustand read it.
    define: { 'process.env.NODE_ENV': JSON.stringify('production') },
    // As the page build: module workers, which may load chunks of their own.
    worker: { format: 'es' },
    build: {
      write: false,
      minify: false,
      lib: { entry: resolve(root, entry), formats: ['iife'], name },
    },
  });
  const [result] = Array.isArray(output) ? output : [output];
  const [main, ...rest] = result.output;
  const isStyle = (file) => file.type === 'asset' && file.fileName.endsWith('.css');
  const styles = rest
    .filter(isStyle)
    .map((file) => String(file.source))
    .join('\n');
  // Files the script loads by address, such as a worker (/assets/...).
  const files = Object.fromEntries(
    rest
      .filter((file) => !isStyle(file))
      .map((file) => [file.fileName, file.type === 'chunk' ? file.code : file.source]),
  );
  return { script: main.code, styles, files };
}

/** Headless Chromium on a fresh profile; close() also removes the profile. */
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'rw-bench-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    // The benchmarks add their bundles to the page as inline script, which the
    // hosts' content security policy refuses; they time the code, not the policy.
    bypassCSP: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      '--disable-quic',
      '--no-first-run',
    ],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    page,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Runs work(page, host) on a blank page of a fresh test host's origin, then stops both. */
export async function onHostPage(work, files = {}) {
  // The helper finds the binary relative to its own file, which this runner does not provide.
  process.env.RIDGEWARD_DEVHOST ??= join(root, 'build/ridgeward-devhost');
  const { module: devhostModule } = await runnerImport(join(root, 'tests/page/devhost.ts'));
  const host = await devhostModule.startDevhost();
  let browser;
  try {
    browser = await launchBrowser();
    // The bundle's own files (a worker, say) are answered at their addresses on the host's origin.
    for (const [name, body] of Object.entries(files)) {
      await browser.page.route(`${host.origin}/${name}`, (route) =>
        route.fulfill({ body, contentType: 'text/javascript' }),
      );
    }
    // Any page of the host's origin will do; the application itself is not loaded.
    await browser.page.goto(`${host.origin}/bench-blank`);
    return await work(browser.page, host);
  } finally {
    await browser?.close();
    await host.stop();
  }
}
