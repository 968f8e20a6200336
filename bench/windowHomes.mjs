// Homes for the window benchmarks: a data folder with a PIN and portfolios
// of encrypted items, made once per run by the program's own code in
// Chromium over ridgeward-devhost (schema set-up, PIN set-up, the import
// path), then opened once by the window, which restores local storage from
// the database's copy of the lock data. Every timed run starts on a fresh
// copy of such a home.

import { cpSync, mkdtempSync, rmSync } from 'node:fs';
import { basename, join } from 'node:path';

import { onHostPage, pageBundle, root } from './benchHost.mjs';
import { runWindow } from './windowRun.mjs';

const program = join(root, 'build/ridgeward');
let fixture;

async function fixtureBundle() {
  fixture ??= await pageBundle('bench/windowHome.page.ts', 'windowHomeBundle');
  return fixture;
}

/** Runs work(page, host) with the fixture page loaded on a fresh test host. */
async function onFixturePage(work) {
  const bundle = await fixtureBundle();
  return onHostPage(async (page, host) => {
    await page.addScriptTag({ content: bundle });
    return work(page, host);
  });
}

/** The folder name of the program's data under ~/.local/share. */
let dataFolderName;

/**
 * A home under `scratch` whose data folder holds the PIN and one portfolio
 * of `items` encrypted items for each of `names`.
 */
export async function preparedHome(scratch, { pin, items, names = ['Benchmark'] }) {
  const home = mkdtempSync(join(scratch, `home-${items}-`));
  await onFixturePage(async (page, host) => {
    await page.evaluate(
      ([origin, token, code, count, portfolioNames]) =>
        window.windowHome.fill(origin, token, code, count, portfolioNames),
      [host.origin, host.token, pin, items, names],
    );
    dataFolderName = basename(host.appData);
    cpSync(host.appData, dataFolder(home), { recursive: true });
  });
  // The window's first start on it fills local storage from the database.
  await runWindow(program, (line) => line.includes('[App] Setting authStatus to needs-unlock'), { home });
  return home;
}

/** The program's data folder inside `home` (known once a home was prepared). */
export function dataFolder(home) {
  if (!dataFolderName) throw new Error('no home prepared yet');
  return join(home, '.local', 'share', dataFolderName);
}

/** The bytes of a package file of one portfolio of `items` items, made by the program's package export. */
export async function packageBytes({ items, name, password }) {
  const text = await onFixturePage((page) =>
    page.evaluate(
      ([count, portfolioName, secret]) => window.windowHome.packageFile(count, portfolioName, secret),
      [items, name, password],
    ),
  );
  return Buffer.from(text, 'base64');
}

/** A fresh copy of `template` under `scratch`; remove() deletes it. */
export function homeCopy(scratch, template) {
  const home = mkdtempSync(join(scratch, 'run-'));
  cpSync(template, home, { recursive: true });
  return { home, remove: () => rmSync(home, { recursive: true, force: true }) };
}
