// The lock screens and the Help menu in the real window under Xvfb: a first
// start asks for a new PIN; after setting one, closing and starting again
// shows the unlock screen (local storage survived); once unlocked, the Help
// menu's accelerator opens the guide.

import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { afterAll, describe, expect, it } from 'vitest';

import { OFFLINE_ENV } from './support/offline';

const run = promisify(execFile);
const WINDOW_PROGRAM = resolve(__dirname, '../build/ridgeward');
const CLOSE_WINDOW = resolve(__dirname, '../build/close_window');
const GOLD = [184, 149, 106];

interface Running {
  child: ChildProcess;
  console(): string;
  exited: Promise<number | null>;
}

const home = mkdtempSync(join(tmpdir(), 'rw-window-lock-'));
const running: Running[] = [];

function startWindow(): Running {
  const child = spawn(WINDOW_PROGRAM, [], {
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
  const entry = { child, console: () => lines, exited: new Promise<number | null>((done) => child.once('exit', done)) };
  running.push(entry);
  return entry;
}

async function waitFor<T>(what: string, probe: () => Promise<T | undefined> | T | undefined, ms = 60_000): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

const waitForLine = (app: Running, line: string, ms?: number) =>
  waitFor(`"${line}"`, () => (app.console().includes(line) ? true : undefined), ms);

/**
 * The mapped window "Ridgeward" of that process: a window of an earlier start
 * may still be mapped for a moment, and one that goes away between the search
 * and the check is simply not it.
 */
async function findWindow(pid: number | undefined): Promise<string | undefined> {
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

/** Keys go to the window under the pointer: Xvfb has no window manager. */
async function keys(id: string, ...args: string[]): Promise<void> {
  await run('xdotool', ['mousemove', '--window', id, '700', '450']);
  await run('xdotool', args);
}

/**
 * Where the active navigation entry is: the middle of the longest run of rows
 * of the window's leftmost pixel column painted in the gold of its left
 * border (a focus ring leaves short runs of the same gold), or undefined.
 */
async function activeEntryAt(id: string): Promise<number | undefined> {
  let best: [number, number] | undefined;
  let current: [number, number] | undefined;
  for (const row of await goldRows(id)) {
    current = current && row === current[1] + 1 ? [current[0], row] : [row, row];
    if (!best || current[1] - current[0] > best[1] - best[0]) best = current;
  }
  return best && best[1] - best[0] >= 20 ? (best[0] + best[1]) / 2 : undefined;
}

const near = (a: number | undefined, b: number) => a !== undefined && Math.abs(a - b) <= 8;

async function goldRows(id: string): Promise<number[]> {
  const shot = join(home, 'shot.png');
  await run('import', ['-window', id, shot]);
  const { stdout } = await run('convert', [shot, '-crop', '1x10000+1+0', '+repage', 'txt:-'], { maxBuffer: 1 << 24 });
  const rows: number[] = [];
  for (const line of stdout.split('\n')) {
    const match = /^0,(\d+): \((\d+),(\d+),(\d+)/.exec(line);
    if (match && [2, 3, 4].every((at, i) => Math.abs(Number(match[at]) - GOLD[i]!) <= 6)) rows.push(Number(match[1]));
  }
  return rows;
}

afterAll(() => {
  for (const entry of running) if (entry.child.exitCode === null) entry.child.kill('SIGKILL');
  rmSync(home, { recursive: true, force: true });
});

describe.skipIf(!process.env.DISPLAY)('lock screens in the real window', () => {
  it('sets up a PIN at the first start, asks for it after a restart, and opens the guide from the Help menu', async () => {
    const first = startWindow();
    await waitForLine(first, '[KLV-DIAG] [App] Setting authStatus to needs-setup');
    const firstId = await waitFor('window "Ridgeward"', () => findWindow(first.child.pid));
    await waitForLine(first, '[KLV-DIAG] [App] Component mounted, authStatus=needs-setup');
    await new Promise((done) => setTimeout(done, 1_000));
    await keys(firstId, 'type', '--delay', '80', '2580');
    await keys(firstId, 'key', 'Return');
    await new Promise((done) => setTimeout(done, 1_000));
    await keys(firstId, 'type', '--delay', '80', '2580');
    await keys(firstId, 'key', 'Return');
    await waitForLine(first, '[KLV-DIAG] [App] Component mounted, authStatus=authenticated', 60_000);
    await run(CLOSE_WINDOW, [firstId]);
    expect(await first.exited).toBe(0);

    const second = startWindow();
    await waitForLine(second, '[KLV-DIAG] [App] Setting authStatus to needs-unlock');
    const id = await waitFor('window "Ridgeward"', () => findWindow(second.child.pid));
    await new Promise((done) => setTimeout(done, 1_000));
    await keys(id, 'type', '--delay', '80', '2580');
    await waitForLine(second, '[KLV-DIAG] [App] Component mounted, authStatus=authenticated', 60_000);

    const onDashboard = await waitFor('the active entry', () => activeEntryAt(id));
    await keys(id, 'key', 'ctrl+shift+slash');
    const onHelp = await waitFor('the guide to open', async () => {
      const at = await activeEntryAt(id);
      return at !== undefined && at > onDashboard + 20 ? at : undefined;
    });
    // Help is the eighth entry, seven rows below the dashboard.
    expect(onHelp - onDashboard).toBeGreaterThan(300);

    // Back on the dashboard, the same through the menu: "Help", then "User Guide".
    await run('xdotool', ['mousemove', '--window', id, '100', String(onDashboard), 'click', '1']);
    await waitFor('the dashboard', async () => (near(await activeEntryAt(id), onDashboard) ? true : undefined));
    await run('xdotool', ['mousemove', '--window', id, '20', '12', 'click', '1']);
    await new Promise((done) => setTimeout(done, 500));
    await run('xdotool', ['mousemove', '--window', id, '70', '37', 'click', '1']);
    await waitFor('the guide from the menu', async () => (near(await activeEntryAt(id), onHelp) ? true : undefined));
    await run(CLOSE_WINDOW, [id]);
    expect(await second.exited).toBe(0);
  });
});
