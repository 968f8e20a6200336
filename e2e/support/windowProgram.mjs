// The real window program as the window tests and the benchmarks start and
// end it: a private home, no network, the page's console copied to standard
// error. Plain JavaScript, since the benchmarks run under plain Node.
//
// The window runs in a process group of its own (see processGroup.mjs).

import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { OFFLINE_ENV } from './offline.mjs';
import { groupEnded, groupMembers, killGroup } from './processGroup.mjs';

export function startWindowProgram(program, home, env = {}) {
  const merged = {
    ...process.env,
    // The release page checks for updates at start; it must fail locally.
    ...OFFLINE_ENV,
    HOME: home,
    XDG_DATA_HOME: join(home, '.local', 'share'),
    TZ: 'UTC',
    LANG: 'C.UTF-8',
    RIDGEWARD_ECHO_CONSOLE: '1',
    ...env,
  };
  for (const [name, value] of Object.entries(merged)) if (value === undefined) delete merged[name];
  const child = spawn(program, [], { env: merged, detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  let text = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => (text += chunk));
  const exited = new Promise((done) => {
    child.once('exit', (code) => done(code));
    child.once('error', () => done(null));
  });
  return { child, home, console: () => text, exited };
}

/** Sum over the window's processes of the first "<field>: N kB" line of each one's /proc file, in KiB. */
function groupSumKiB(app, file, field) {
  const pattern = new RegExp(`${field}:\\s+(\\d+) kB`);
  let total = 0;
  for (const pid of groupMembers(app.child)) {
    try {
      const match = pattern.exec(readFileSync(`/proc/${pid}/${file}`, 'utf8'));
      if (match) total += Number(match[1]);
    } catch {
      // ended
    }
  }
  return total;
}

/** Sum of VmRSS over the window's processes, in KiB. */
export const treeRssKiB = (app) => groupSumKiB(app, 'status', 'VmRSS');

/** Sum of private dirty memory over the window's processes, in KiB: what no other process shares. */
export const treePrivateDirtyKiB = (app) => groupSumKiB(app, 'smaps_rollup', 'Private_Dirty');

/**
 * Resolves once the window and every process of its group have ended by
 * themselves, as after a normal close; rejects after `ms`.
 */
export async function windowProgramEnded(app, ms = 60_000) {
  await app.exited;
  await groupEnded(app.child, ms);
}

/** Kills the window with its whole group and resolves once none of them is left. */
export const endWindowProgram = (app) => killGroup(app.child);
