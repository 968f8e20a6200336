// Starts a window program under Xvfb on a fresh home and data folder (or a
// given home), with the page's console echoed, and reads its console lines
// until `done` says so. Answers the milliseconds from spawn to that line, the
// lines seen and the resident and private dirty memory of the window's
// process tree at that moment; then ends the window. Also builds the window
// program around a benchmark's own page.

import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { root } from './benchHost.mjs';

// As in the end-to-end tests: any request not for loopback goes to a dead
// proxy, so the page's version check fails at once, locally.
const DEAD_PROXY = 'http://127.0.0.1:9';
const OFFLINE_ENV = Object.fromEntries(
  ['http_proxy', 'https_proxy', 'all_proxy', 'HTTP_PROXY', 'HTTPS_PROXY', 'ALL_PROXY'].map((name) => [name, DEAD_PROXY]),
);
OFFLINE_ENV.no_proxy = OFFLINE_ENV.NO_PROXY = '127.0.0.1,localhost,::1';

/** The process and all its descendants, by parent links in /proc. */
function processTree(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // the process ended meanwhile
    }
  }
  const tree = [pid];
  for (let i = 0; i < tree.length; i += 1) {
    for (const [child, parent] of parents) if (parent === tree[i]) tree.push(child);
  }
  return tree;
}

/** Sum over the process tree of the first "<field>: N kB" line of each process's /proc file, in KiB. */
function treeSumKiB(pid, file, field) {
  const pattern = new RegExp(`${field}:\\s+(\\d+) kB`);
  let total = 0;
  for (const each of processTree(pid)) {
    try {
      const match = pattern.exec(readFileSync(`/proc/${each}/${file}`, 'utf8'));
      if (match) total += Number(match[1]);
    } catch {
      // ended
    }
  }
  return total;
}

/** Sum of VmRSS over the process tree, in KiB. */
export const treeRssKiB = (pid) => treeSumKiB(pid, 'status', 'VmRSS');

/** Sum of private dirty pages over the process tree, in KiB: what no other process shares. */
export const treePrivateDirtyKiB = (pid) => treeSumKiB(pid, 'smaps_rollup', 'Private_Dirty');

const isRunning = (pid) => existsSync(`/proc/${pid}`);

/**
 * Ends the window and waits until its web and network processes have gone
 * too: they may still be writing into the home (local storage) for a moment
 * after the window itself has exited.
 */
async function endWindow(child, exited) {
  const tree = processTree(child.pid);
  if (child.exitCode === null) child.kill('SIGTERM');
  await exited;
  const deadline = Date.now() + 30_000;
  while (tree.some(isRunning) && Date.now() < deadline) await new Promise((done) => setTimeout(done, 20));
}

export async function runWindow(program, done, { home: givenHome, onLine } = {}) {
  const home = givenHome ?? mkdtempSync(join(tmpdir(), 'rw-bench-window-'));
  const started = process.hrtime.bigint();
  const child = spawn(program, [], {
    env: {
      ...process.env,
      ...OFFLINE_ENV,
      HOME: home,
      XDG_DATA_HOME: join(home, '.local', 'share'),
      TZ: 'UTC',
      LANG: 'en_US.UTF-8',
      RIDGEWARD_ECHO_CONSOLE: '1',
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const exited = new Promise((resolve) => child.once('exit', resolve));
  const lines = [];
  try {
    for await (const line of createInterface({ input: child.stderr })) {
      lines.push(line);
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      await onLine?.(line, child, ms);
      if (done(line)) {
        return { ms, lines, rssKiB: treeRssKiB(child.pid), privateDirtyKiB: treePrivateDirtyKiB(child.pid), pid: child.pid };
      }
    }
    throw new Error(`${program} ended before the awaited line; last lines:\n${lines.slice(-10).join('\n')}`);
  } finally {
    await endWindow(child, exited);
    if (!givenHome) rmSync(home, { recursive: true, force: true });
  }
}

/**
 * The window program built around a page of the given files (name to text)
 * instead of the real one, in build/<name>/; a later call rebuilds only what
 * changed. Answers the program's path.
 */
export function pageWindow(name, files) {
  const pageDir = join(root, 'build', name, 'page');
  mkdirSync(pageDir, { recursive: true });
  for (const [file, text] of Object.entries(files)) writeFileSync(join(pageDir, file), text);
  const buildDir = join(root, 'build', name, 'window');
  const configure = ['-S', root, '-B', buildDir, '-DCMAKE_BUILD_TYPE=Release', `-DRIDGEWARD_PAGE_DIR=${pageDir}`, '-DRIDGEWARD_BUILD_TESTS=OFF'];
  execFileSync('cmake', configure, { stdio: 'ignore' });
  execFileSync('cmake', ['--build', buildDir, '--target', 'ridgeward', '-j4'], { stdio: 'ignore' });
  return join(buildDir, 'ridgeward');
}
