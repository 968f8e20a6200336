// Starts a window program under Xvfb as the window tests do (a fresh home or
// a given one, the page's console echoed; see e2e/support/windowProgram.mjs)
// and reads its console lines until `done` says so, or ends it at
// `deadlineMs`. Answers the milliseconds from spawn to that line, the lines
// seen and the resident and private dirty memory of the window's processes
// at that moment; then ends the window with its WebKit processes, and
// removes the home it made. Also builds the window program around a
// benchmark's own page.

import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';

import {
  endWindowProgram,
  startWindowProgram,
  treePrivateDirtyKiB,
  treeRssKiB,
} from '../e2e/support/windowProgram.mjs';
import { pageBundle, root } from './benchHost.mjs';

export async function runWindow(program, done, { home: givenHome, onLine, deadlineMs } = {}) {
  const home = givenHome ?? mkdtempSync(join(tmpdir(), 'rw-bench-window-'));
  const started = process.hrtime.bigint();
  const app = startWindowProgram(program, home, { LANG: 'en_US.UTF-8' });
  // A window that never logs the awaited line is ended, and the run fails with its last lines.
  const deadline = deadlineMs && setTimeout(() => app.child.kill('SIGTERM'), deadlineMs);
  const lines = [];
  try {
    for await (const line of createInterface({ input: app.child.stderr })) {
      lines.push(line);
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      await onLine?.(line, app.child, ms);
      if (done(line)) {
        return { ms, lines, rssKiB: treeRssKiB(app), privateDirtyKiB: treePrivateDirtyKiB(app) };
      }
    }
    throw new Error(`${program} ended before the awaited line; last lines:\n${lines.slice(-10).join('\n')}`);
  } finally {
    clearTimeout(deadline);
    await endWindowProgram(app);
    if (!givenHome) rmSync(home, { recursive: true, force: true });
  }
}

/**
 * Runs a benchmark driver's window on `home` until the driver logs
 * "[bench] done" or "[bench] failed ...", and answers the figures it logged
 * ("[bench] figure NAME MS") by name; its other "[bench]" lines are echoed,
 * tagged with `label`, and a failure is thrown.
 */
export async function driverFigures(program, home, { label, deadlineMs }) {
  const figures = {};
  let failure;
  await runWindow(program, (line) => line.includes('[bench] done') || line.includes('[bench] failed'), {
    home,
    deadlineMs,
    onLine(line) {
      const at = line.indexOf('[bench] ');
      if (at < 0) return;
      const text = line.slice(at + '[bench] '.length);
      const figure = /^figure (\S+) ([\d.]+)$/.exec(text);
      if (figure) figures[figure[1]] = Number(figure[2]);
      else if (text.startsWith('failed')) failure = text;
      else if (text !== 'done') console.error(`  ${label}: ${text}`);
    },
  });
  if (failure) throw new Error(`${label}: ${failure}`);
  return figures;
}

/** Runs the window until it logs `marker`, and answers the JSON after it; a "failure" there is thrown. */
export async function windowAnswer(program, marker) {
  const { lines } = await runWindow(program, (line) => line.includes(marker));
  const found = lines.at(-1);
  const answer = found.slice(found.indexOf(marker) + marker.length);
  if (answer.startsWith('failure')) throw new Error(answer);
  return JSON.parse(answer);
}

/**
 * The window program built around a page of the given files (name to text)
 * instead of the real one, in build/<name>/; a later call rebuilds only what
 * changed. Answers the program's path.
 */
export function pageWindow(name, files) {
  const pageDir = join(root, 'build', name, 'page');
  mkdirSync(pageDir, { recursive: true });
  for (const [file, text] of Object.entries(files)) {
    mkdirSync(dirname(join(pageDir, file)), { recursive: true });
    writeFileSync(join(pageDir, file), text);
  }
  const buildDir = join(root, 'build', name, 'window');
  const configure = [
    '-S',
    root,
    '-B',
    buildDir,
    '-DCMAKE_BUILD_TYPE=Release',
    `-DRIDGEWARD_PAGE_DIR=${pageDir}`,
    '-DRIDGEWARD_BUILD_TESTS=OFF',
  ];
  execFileSync('cmake', configure, { stdio: 'ignore' });
  execFileSync('cmake', ['--build', buildDir, '--target', 'ridgeward', '-j4'], { stdio: 'ignore' });
  return join(buildDir, 'ridgeward');
}

/**
 * The window around the program's own page built from this tree (or from
 * the checkout `tree`, for figures before a change), with a driver's script
 * (bundled from `driverEntry` of this tree) run before the program's, in
 * build/<name>/.
 */
export async function driverWindow(name, driverEntry, tree = root) {
  const pageDir = join(root, 'build', name, 'page');
  mkdirSync(pageDir, { recursive: true });
  execFileSync(
    process.execPath,
    [
      join(tree, 'node_modules/vite/bin/vite.js'),
      'build',
      '--outDir',
      pageDir,
      '--emptyOutDir',
      '--logLevel',
      'error',
      '--bypass-lock',
    ],
    {
      cwd: tree,
      stdio: ['ignore', 'ignore', 'inherit'],
    },
  );
  const html = readFileSync(join(pageDir, 'index.html'), 'utf8');
  if (!html.includes('<head>')) throw new Error('the page has no <head>');
  return pageWindow(name, {
    'bench-driver.js': await pageBundle(driverEntry, 'benchDriver'),
    'index.html': html.replace('<head>', '<head>\n    <script src="/bench-driver.js"></script>'),
  });
}
