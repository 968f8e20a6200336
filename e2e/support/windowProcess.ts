// The real window program as the window tests run it under Xvfb: a private
// home, no network, and the page's console copied to standard error so that
// a test can wait for the page's own lines.

import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { OFFLINE_ENV } from './offline';

const run = promisify(execFile);

export interface WindowProcess {
  child: ChildProcess;
  /** Everything the window has written to standard error so far. */
  console(): string;
  exited: Promise<number | null>;
}

export function startWindowProcess(program: string, home: string): WindowProcess {
  const child = spawn(program, [], {
    env: {
      ...process.env,
      // The release page checks for updates at start; it must fail locally.
      ...OFFLINE_ENV,
      HOME: home,
      XDG_DATA_HOME: join(home, '.local', 'share'),
      TZ: 'UTC',
      LANG: 'C.UTF-8',
      RIDGEWARD_ECHO_CONSOLE: '1',
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  let lines = '';
  child.stderr!.on('data', (chunk: Buffer) => (lines += chunk.toString()));
  return { child, console: () => lines, exited: new Promise<number | null>((done) => child.once('exit', done)) };
}

/** Polls until the probe gives a value; a busy machine may take long, so the bound is generous. */
export async function pollUntil<T>(what: string, probe: () => Promise<T | undefined> | T | undefined, ms = 60_000): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

/**
 * The mapped window "Ridgeward" of that process: a window of an earlier start
 * may still be mapped for a moment, and one that goes away between the search
 * and the check is simply not it.
 */
export async function findWindowOf(pid: number | undefined): Promise<string | undefined> {
  const found = await run('xdotool', ['search', '--all', '--pid', String(pid), '--onlyvisible', '--name', '^Ridgeward$']).catch(
    () => undefined,
  );
  // Case-sensitive check on top of xdotool's case-blind search: GTK's hidden
  // leader window is called "ridgeward".
  for (const id of found?.stdout.split('\n').filter(Boolean) ?? []) {
    const name = await run('xprop', ['-id', id, 'WM_NAME']).catch(() => undefined);
    if (name?.stdout.includes('"Ridgeward"')) return id;
  }
  return undefined;
}

/** Runs xdotool with the pointer over the window: keys go to the window under the pointer, Xvfb has no window manager. */
export async function xdotoolOver(id: string, ...args: string[]): Promise<void> {
  await run('xdotool', ['mousemove', '--window', id, '700', '450']);
  await run('xdotool', args);
}
