// The window's native dialogs under Xvfb, driven by xdotool through
// build/dialogs_driver (the GTK dialog provider over a bare window, called
// from a worker thread as the bridge calls it). Needs a display; CI runs the
// end-to-end tests under xvfb-run.

import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

const DRIVER = resolve(__dirname, '../build/dialogs_driver');
const PDF_FILTERS = [{ name: 'PDF', extensions: ['pdf'] }];

let driver: ChildProcess;
let home: string;
let folder: string;
const answers: string[] = [];
const waiting: Array<(line: string) => void> = [];

function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

async function windowNamed(title: string): Promise<string> {
  for (let attempt = 0; attempt < 100; attempt += 1) {
    const [id] = visibleWindows(title);
    if (id) return id;
    await new Promise((done) => setTimeout(done, 100));
  }
  throw new Error(`no window "${title}" appeared`);
}

function visibleWindows(title: string): string[] {
  try {
    return xdotool('search', '--onlyvisible', '--name', `^${title}$`).split('\n').filter(Boolean);
  } catch {
    return [];  // xdotool exits non-zero when nothing matches
  }
}

/** Waits until the previous dialog of that title has gone, so keys reach the new one. */
async function gone(title: string): Promise<void> {
  for (let attempt = 0; attempt < 50 && visibleWindows(title).length > 0; attempt += 1) {
    await new Promise((done) => setTimeout(done, 100));
  }
}

/** Waits for the dialog, gives it the keyboard and presses the keys. */
async function press(title: string, ...keys: string[]): Promise<void> {
  const id = await windowNamed(title);
  await new Promise((done) => setTimeout(done, 300));  // let it map and settle
  xdotool('windowfocus', '--sync', id);
  for (const key of keys) xdotool('key', '--clearmodifiers', key);
}

function nextAnswer(): Promise<unknown> {
  const line = answers.shift();
  const parse = (text: string): unknown => {
    const parsed = JSON.parse(text) as { answer?: unknown; error?: string };
    if (parsed.error !== undefined) throw new Error(parsed.error);
    return parsed.answer;
  };
  if (line !== undefined) return Promise.resolve(parse(line));
  return new Promise((done, fail) => {
    const timer = setTimeout(() => fail(new Error('no answer within 10 s')), 10_000);
    waiting.push((text) => {
      clearTimeout(timer);
      try {
        done(parse(text));
      } catch (failure) {
        fail(failure);
      }
    });
  });
}

async function ask(call: string, args: { title?: string; [argument: string]: unknown }): Promise<unknown> {
  if (args.title) await gone(args.title);
  driver.stdin!.write(`${JSON.stringify({ call, args })}\n`);
  return nextAnswer();
}

const haveDisplay = Boolean(process.env.DISPLAY);

describe.skipIf(!haveDisplay)('GTK dialogs', () => {
  beforeAll(() => {
    home = mkdtempSync(join(tmpdir(), 'rw-dialogs-home-'));
    folder = mkdtempSync(join(tmpdir(), 'rw-dialogs-'));
    driver = spawn(DRIVER, [], {
      env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), GTK_USE_PORTAL: '0', NO_AT_BRIDGE: '1' },
      stdio: ['pipe', 'pipe', 'ignore'],
    });
    createInterface({ input: driver.stdout! }).on('line', (line) => {
      const waiter = waiting.shift();
      if (waiter) waiter(line);
      else answers.push(line);
    });
  });

  afterAll(async () => {
    if (driver && driver.exitCode === null) {
      const exited = new Promise((done) => driver.once('exit', done));
      driver.stdin!.end();
      await exited;
    }
    rmSync(home, { recursive: true, force: true });
    rmSync(folder, { recursive: true, force: true });
  });

  it('save proposes the default path and adds the first filter extension', async () => {
    const saved = ask('save', { defaultPath: join(folder, 'Jane_Report'), filters: PDF_FILTERS, title: 'Save PDF Report' });
    await press('Save PDF Report', 'Return');
    expect(await saved).toBe(join(folder, 'Jane_Report.pdf'));
  });

  it('asks before replacing the file the added extension names', async () => {
    writeFileSync(join(folder, 'Jane_Report.pdf'), 'old');
    const args = { defaultPath: join(folder, 'Jane_Report'), filters: PDF_FILTERS, title: 'Save PDF Report' };
    // The name entry completes "Jane_Report" to the existing file with the
    // suffix selected (then GTK asks itself); the user here types the bare
    // name and takes the completion back with Delete.
    const typeBareName = async (): Promise<void> => {
      await gone('Replace File');
      await press('Save PDF Report', 'ctrl+a', 'BackSpace');
      xdotool('type', '--delay', '5', 'Jane_Report');
      await new Promise((done) => setTimeout(done, 500));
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
    const target = join(folder, 'backup.rwpx');
    writeFileSync(target, 'package');
    const opened = ask('open', { filters: [{ name: 'Ridgeward Package', extensions: ['rwpx'] }], title: 'Import', multiple: false });
    await press('Import', 'ctrl+l');
    xdotool('type', '--delay', '5', target);
    await new Promise((done) => setTimeout(done, 500));  // the entry's completion settles
    xdotool('key', 'Return');
    expect(await opened).toBe(target);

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
