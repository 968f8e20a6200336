// The window's native dialogs under Xvfb, driven by xdotool through
// build/dialogs_driver (the GTK dialog provider over a bare window, called
// from a worker thread as the bridge calls it). Needs a display; CI runs the
// end-to-end tests under xvfb-run.

import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

const DRIVER = resolve(__dirname, '../build/dialogs_driver');
const DRIVER_WINDOW = 'Ridgeward Dialogs';
const PDF_FILTERS = [{ name: 'PDF', extensions: ['pdf'] }];

let driver: ChildProcess;
let driverExited: Promise<void>;
/** What the driver wrote on standard error: why it ended, when it ended early. */
let driverErrors = '';
let home: string;
let folder: string;
const answers: string[] = [];
const waiting: Array<(line: string | null) => void> = [];
/**
 * The driver's dialog windows that keys were already sent to: each step waits
 * for a new one. Per driver, since the X server hands the next driver the
 * same window ids again.
 */
const used = new Set<string>();

function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }).trim();
}

const driverEnded = () => driver.exitCode !== null || driver.signalCode !== null;

const pause = (ms: number) => new Promise((done) => setTimeout(done, ms));

/** The mapped windows of this test's driver with exactly that title (any title by default). */
function driverWindows(title?: string): string[] {
  try {
    return xdotool(
      'search',
      '--all',
      '--pid',
      String(driver.pid),
      '--onlyvisible',
      '--name',
      title === undefined ? '' : `^${title}$`,
    )
      .split('\n')
      .filter(Boolean);
  } catch {
    return []; // xdotool exits non-zero when nothing matches
  }
}

/** The titles of the driver's mapped windows, for a failure's message. */
function shownTitles(): string {
  const titles = driverWindows().map((id) => {
    try {
      return JSON.stringify(xdotool('getwindowname', id));
    } catch {
      return '(gone)';
    }
  });
  return titles.length > 0 ? titles.join(', ') : 'no window';
}

/**
 * Types into the focused name entry of the dialog of that title and waits
 * for the entry's completion popup, the driver's one mapped window that is
 * neither the dialog nor the window under it: the entry has read the folder
 * and completed the name inline by then.
 */
async function typeAndAwaitCompletion(dialog: string, text: string): Promise<void> {
  xdotool('type', '--delay', '5', text);
  const deadline = Date.now() + 60_000;
  for (;;) {
    const titled = new Set([...driverWindows(dialog), ...driverWindows(DRIVER_WINDOW)]);
    if (driverWindows().some((id) => !titled.has(id))) return;
    if (driverEnded())
      throw new Error(
        `dialogs_driver ended (${driver.exitCode ?? driver.signalCode}) while completing "${text}": ${driverErrors}`,
      );
    if (Date.now() > deadline) throw new Error(`no completion popup for "${text}" within 60 s`);
    await pause(50);
  }
}

/**
 * Waits for a dialog of that title that no earlier step used (the one before
 * may still be mapped for a moment after it answered), gives it the keyboard
 * and presses the keys. A dialog that went away between the search and the
 * focus was not the one asked for: search again.
 */
async function press(title: string, ...keys: string[]): Promise<void> {
  const deadline = Date.now() + 60_000;
  for (;;) {
    if (driverEnded())
      throw new Error(
        `dialogs_driver ended (${driver.exitCode ?? driver.signalCode}) while waiting for "${title}": ${driverErrors}`,
      );
    const id = driverWindows(title).find((candidate) => !used.has(candidate));
    if (!id) {
      if (Date.now() > deadline)
        throw new Error(`no new dialog "${title}" appeared within 60 s; the driver shows ${shownTitles()}`);
      await pause(100);
      continue;
    }
    try {
      xdotool('windowfocus', '--sync', id);
    } catch (failure) {
      if (!driverWindows(title).includes(id)) continue;
      throw failure;
    }
    used.add(id);
    for (const key of keys) xdotool('key', '--clearmodifiers', key);
    return;
  }
}

/**
 * Presses the key until the driver answers: the chooser lets a Return typed
 * into its location entry go by for a moment after the entry opened, and
 * nothing on the display tells when that moment is over. A Return after the
 * answer goes to the driver's bare window.
 */
async function pressUntilAnswered(answer: Promise<unknown>, key: string): Promise<unknown> {
  let answered = false;
  void answer.then(
    () => (answered = true),
    () => (answered = true),
  );
  while (!answered && !driverEnded()) {
    xdotool('key', key);
    // Looks again for a while before the next press; the answer ends the wait at once.
    for (const lookAgainAt = Date.now() + 2_000; !answered && !driverEnded() && Date.now() < lookAgainAt;)
      await pause(50);
  }
  return answer;
}

function parseAnswer(line: string | null): unknown {
  if (line === null) throw new Error('dialogs_driver ended before it answered');
  const parsed = JSON.parse(line) as { answer?: unknown; error?: string };
  if (parsed.error !== undefined) throw new Error(parsed.error);
  return parsed.answer;
}

/** The driver's next answer; a slow machine only makes it later (the test's own timeout bounds it). */
function nextAnswer(): Promise<unknown> {
  const line = answers.shift();
  if (line !== undefined) return Promise.resolve().then(() => parseAnswer(line));
  if (driverEnded()) return Promise.resolve().then(() => parseAnswer(null));
  return new Promise((done, fail) => {
    waiting.push((text) => {
      try {
        done(parseAnswer(text));
      } catch (failure) {
        fail(failure);
      }
    });
  });
}

function ask(call: string, args: Record<string, unknown>): Promise<unknown> {
  driver.stdin!.write(`${JSON.stringify({ call, args })}\n`);
  const answer = nextAnswer();
  // A case that fails before it awaits the answer has already said why.
  answer.catch(() => undefined);
  return answer;
}

const haveDisplay = Boolean(process.env.DISPLAY);

describe.skipIf(!haveDisplay)('GTK dialogs', () => {
  beforeAll(() => {
    home = mkdtempSync(join(tmpdir(), 'rw-dialogs-home-'));
    folder = mkdtempSync(join(tmpdir(), 'rw-dialogs-'));
  });

  // A driver of its own for each case: a dialog a failed case left open can
  // neither take the keys nor the answers of the next.
  beforeEach(() => {
    answers.length = 0;
    used.clear();
    driver = spawn(DRIVER, [], {
      env: {
        ...process.env,
        HOME: home,
        XDG_CONFIG_HOME: join(home, '.config'),
        GTK_USE_PORTAL: '0',
        NO_AT_BRIDGE: '1',
        // GTK keeps its file chooser settings in memory: no dconf, no session bus.
        GSETTINGS_BACKEND: 'memory',
      },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    driverErrors = '';
    driver.stderr!.setEncoding('utf8').on('data', (chunk: string) => (driverErrors += chunk));
    driverExited = new Promise((done) => driver.once('exit', () => done()));
    createInterface({ input: driver.stdout! }).on('line', (line) => {
      const waiter = waiting.shift();
      if (waiter) waiter(line);
      else answers.push(line);
    });
    void driverExited.then(() => {
      for (const waiter of waiting.splice(0)) waiter(null);
    });
  });

  afterEach(async () => {
    driver.stdin!.end();
    await driverExited;
  });

  afterAll(() => {
    rmSync(home, { recursive: true, force: true });
    rmSync(folder, { recursive: true, force: true });
  });

  it('save proposes the default path and adds the first filter extension', async () => {
    const saved = ask('save', {
      defaultPath: join(folder, 'Jane_Report'),
      filters: PDF_FILTERS,
      title: 'Save PDF Report',
    });
    await press('Save PDF Report', 'Return');
    expect(await saved).toBe(join(folder, 'Jane_Report.pdf'));
  });

  it('asks before replacing the file the added extension names', async () => {
    writeFileSync(join(folder, 'Jane_Report.pdf'), 'old');
    const args = { defaultPath: join(folder, 'Jane_Report'), filters: PDF_FILTERS, title: 'Save PDF Report' };
    // The name entry completes "Jane_Report" to the existing file with the
    // suffix selected and shows its popup (then GTK asks itself); the user
    // here types the bare name and takes the completion back with Delete.
    const typeBareName = async (): Promise<void> => {
      await press('Save PDF Report', 'ctrl+a', 'BackSpace');
      await typeAndAwaitCompletion('Save PDF Report', 'Jane_Report');
      xdotool('key', 'Delete', 'Return');
    };
    const declined = ask('save', args);
    await typeBareName();
    await press('Replace File', 'Escape');
    expect(await declined).toBeNull();

    const replaced = ask('save', args);
    await typeBareName();
    await press('Replace File', 'alt+r');
    expect(await replaced).toBe(join(folder, 'Jane_Report.pdf'));
  });

  it('open answers the typed path, and a dismissed chooser answers null', async () => {
    // In the home, typed from "~": a path through /tmp would have the entry
    // complete names from a folder that other programs keep filling.
    const target = join(home, 'backup.rwpx');
    writeFileSync(target, 'package');
    const opened = ask('open', {
      filters: [{ name: 'Ridgeward Package', extensions: ['rwpx'] }],
      title: 'Import',
      multiple: false,
    });
    await press('Import', 'ctrl+l');
    xdotool('type', '--delay', '5', '~/backup.rwpx');
    expect(await pressUntilAnswered(opened, 'Return')).toBe(target);

    const dismissed = ask('open', { filters: [], title: 'Import', multiple: false });
    await press('Import', 'Escape');
    expect(await dismissed).toBeNull();
  });

  it('confirm answers true for OK and false when dismissed; message answers once shown', async () => {
    const yes = ask('confirm', { message: 'Export the deck?', title: 'Confirm Export', kind: 'warning' });
    await press('Confirm Export', 'alt+o');
    expect(await yes).toBe(true);
    const no = ask('confirm', { message: 'Export the deck?', title: 'Confirm Export', kind: 'warning' });
    await press('Confirm Export', 'Escape');
    expect(await no).toBe(false);

    expect(await ask('message', { message: 'Saved', title: 'Notice', kind: 'info' })).toBeNull();
    await press('Notice', 'Return');
  });
});
