// The real window program as the window tests and the benchmarks start and
// end it: a private home, no network, the page's console copied to standard
// error. Plain JavaScript, since the benchmarks run under plain Node.
//
// The window runs in a process group of its own: its WebKit network and web
// processes outlive a killed window by seconds and go on writing into the
// home, so a window has ended only when its whole group has.

import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { OFFLINE_ENV } from './offline.mjs';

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

/** The live processes of the window's group (the window leads it); a zombie has ended. */
export function groupMembers(app) {
  const members = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      // After the command name: state, parent, process group.
      const [state, , group] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      if (state !== 'Z' && Number(group) === app.child.pid) members.push(Number(entry));
    } catch {
      // ended meanwhile
    }
  }
  return members;
}

/** Sum over the window's processes of the first "<field>: N kB" line of each one's /proc file, in KiB. */
function groupSumKiB(app, file, field) {
  const pattern = new RegExp(`${field}:\\s+(\\d+) kB`);
  let total = 0;
  for (const pid of groupMembers(app)) {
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
  const deadline = Date.now() + ms;
  while (groupMembers(app).length > 0) {
    if (Date.now() > deadline) throw new Error(`the window's processes ${groupMembers(app).join(', ')} did not end`);
    await new Promise((done) => setTimeout(done, 20));
  }
}

/** Kills the window with its whole group and resolves once none of them is left. */
export async function endWindowProgram(app) {
  if (app.child.pid === undefined) return;
  try {
    process.kill(-app.child.pid, 'SIGKILL');
  } catch {
    // the group has ended already
  }
  await windowProgramEnded(app);
}
