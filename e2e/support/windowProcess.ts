// The real window program as the window tests run it under Xvfb (see
// windowProgram.mjs), and how they find and drive its window. The display
// may hold other programs' windows too: every search is for this process's
// window, and keys go to it only once it is on top under the pointer.

import { execFile } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { PIN_FOCUS_NOTE } from '../../ui/views/Lock/pinFocusNote';
import { endWindowProgram, startWindowProgram, type WindowEnv, type WindowProgram } from './windowProgram.mjs';

export { endWindowProgram as endWindowProcess, windowProgramEnded as windowProcessEnded } from './windowProgram.mjs';
export { groupMembers } from './processGroup.mjs';

const run = promisify(execFile);

export type WindowProcess = WindowProgram;

/** The windows and homes of one test file, ended and removed together. */
export interface WindowSet {
  /** A fresh home folder, removed by end(). */
  home(prefix: string): string;
  start(program: string, home: string, env?: WindowEnv): WindowProcess;
  /** Kills every window started with its WebKit processes, waits for all of them, then removes the homes. */
  end(): Promise<void>;
}

export function windowSet(): WindowSet {
  const homes: string[] = [];
  const started: WindowProcess[] = [];
  return {
    home(prefix) {
      const home = mkdtempSync(join(tmpdir(), prefix));
      homes.push(home);
      return home;
    },
    start(program, home, env) {
      const app = startWindowProgram(program, home, env);
      started.push(app);
      return app;
    },
    async end() {
      await Promise.all(started.splice(0).map(endWindowProgram));
      for (const home of homes.splice(0)) rmSync(home, { recursive: true, force: true });
    },
  };
}

export interface PollOptions {
  /** The bound; a busy machine may take long, so the default is generous. */
  ms?: number;
  /** Fails at once when this window has ended: what is awaited can no longer come. */
  from?: WindowProcess;
}

/** Polls until the probe gives a value. */
export async function pollUntil<T>(
  what: string,
  probe: () => Promise<T | undefined> | T | undefined,
  { ms = 60_000, from }: PollOptions = {},
): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (from && (from.child.exitCode !== null || from.child.signalCode !== null)) {
      throw new Error(`the window ended (${from.child.exitCode ?? from.child.signalCode}) before ${what}`);
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

/**
 * The mapped window "Ridgeward" of that process: a window of an earlier start
 * or of another program may be mapped too, and one that goes away between the
 * search and the check is simply not it.
 */
async function findWindowOf(pid: number | undefined): Promise<string | undefined> {
  if (pid === undefined) return undefined;
  const found = await run('xdotool', [
    'search',
    '--all',
    '--pid',
    String(pid),
    '--onlyvisible',
    '--name',
    '^Ridgeward$',
  ]).catch(() => undefined);
  // Case-sensitive check on top of xdotool's case-blind search: GTK's hidden
  // leader window is called "ridgeward".
  for (const id of found?.stdout.split('\n').filter(Boolean) ?? []) {
    const name = await run('xprop', ['-id', id, 'WM_NAME']).catch(() => undefined);
    if (name?.stdout.includes('"Ridgeward"')) return id;
  }
  return undefined;
}

/** Waits for the window "Ridgeward" of that process. */
export const windowOf = (app: WindowProcess, ms?: number) =>
  pollUntil('window "Ridgeward"', () => findWindowOf(app.child.pid), { ms, from: app });

/**
 * Runs xdotool with the window on top and the pointer over it: Xvfb has no
 * window manager, so keys and clicks go to the topmost window under the pointer.
 */
export async function xdotoolOver(id: string, ...args: string[]): Promise<void> {
  await run('xdotool', ['windowraise', id, 'mousemove', '--window', id, '700', '450']);
  await run('xdotool', args);
}

/** The lock screens' PIN fields, by label: the set-up's two steps and the unlock screen's. */
export type PinField = 'New PIN' | 'Confirm PIN' | 'PIN';

const focusedField = (app: WindowProcess, field: PinField) =>
  app
    .console()
    .split('\n')
    .some((line) => line.endsWith(`${PIN_FOCUS_NOTE}${field}`))
    ? true
    : undefined;

/** Types the text into the window and presses Return. */
export async function typeAndSubmit(id: string, text: string): Promise<void> {
  await xdotoolOver(id, 'type', '--delay', '80', text);
  await xdotoolOver(id, 'key', 'Return');
}

/** Types a PIN into the window's lock screen once its field of that label has taken the focus (its console note), and submits it. */
export async function typePinInto(app: WindowProcess, id: string, pin: string, field: PinField): Promise<void> {
  await pollUntil(`the ${field} field focused`, () => focusedField(app, field), { ms: 90_000, from: app });
  await typeAndSubmit(id, pin);
}

/** The first start's PIN set-up: the PIN typed on its first step, then again on its second. */
export async function setUpPinIn(app: WindowProcess, id: string, pin: string): Promise<void> {
  await typePinInto(app, id, pin, 'New PIN');
  await typePinInto(app, id, pin, 'Confirm PIN');
}
