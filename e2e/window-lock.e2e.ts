// The lock screens and the Help menu in the real window under Xvfb: a first
// start asks for a new PIN; after setting one, closing and starting again
// shows the unlock screen (local storage survived); once unlocked, the Help
// menu's accelerator opens the guide.

import { execFile } from 'node:child_process';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { afterAll, describe, expect, it } from 'vitest';

import {
  pollUntil,
  setUpPinIn,
  typePinInto,
  windowOf,
  windowProcessEnded,
  windowSet,
  xdotoolOver,
  type WindowProcess,
} from './support/windowProcess';

const run = promisify(execFile);
const WINDOW_PROGRAM = resolve(__dirname, '../build/ridgeward');
const CLOSE_WINDOW = resolve(__dirname, '../build/close_window');
const GOLD = [184, 149, 106];
const PIN = '2580';

const windows = windowSet();
const home = windows.home('rw-window-lock-');
const startWindow = () => windows.start(WINDOW_PROGRAM, home);

const waitForLine = (app: WindowProcess, line: string, ms?: number) =>
  pollUntil(`"${line}"`, () => (app.console().includes(line) ? true : undefined), { ms, from: app });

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

/** A mapped window of the process besides its main window: the menu that a click opened. */
async function openMenuOf(app: WindowProcess, mainId: string): Promise<string | undefined> {
  const found = await run('xdotool', [
    'search',
    '--all',
    '--pid',
    String(app.child.pid),
    '--onlyvisible',
    '--name',
    '',
  ]).catch(
    () => undefined, // xdotool exits non-zero when nothing matches
  );
  return found?.stdout.split('\n').find((id) => id !== '' && id !== mainId);
}

afterAll(() => windows.end());

describe.skipIf(!process.env.DISPLAY)('lock screens in the real window', () => {
  it('sets up a PIN at the first start, asks for it after a restart, and opens the guide from the Help menu', async () => {
    const first = startWindow();
    await waitForLine(first, '[KLV-DIAG] [App] Setting authStatus to needs-setup');
    const firstId = await windowOf(first);
    await waitForLine(first, '[KLV-DIAG] [App] Component mounted, authStatus=needs-setup');
    await setUpPinIn(first, firstId, PIN);
    await waitForLine(first, '[KLV-DIAG] [App] Component mounted, authStatus=authenticated', 60_000);
    await run(CLOSE_WINDOW, [firstId]);
    expect(await first.exited).toBe(0);
    await windowProcessEnded(first);

    const second = startWindow();
    await waitForLine(second, '[KLV-DIAG] [App] Setting authStatus to needs-unlock');
    const id = await windowOf(second);
    // The four digits submit by themselves once the stored PIN length is read;
    // on a busy machine that read may come later, and Return submits them.
    await typePinInto(second, id, PIN, 'PIN');
    await waitForLine(second, '[KLV-DIAG] [App] Component mounted, authStatus=authenticated', 60_000);

    const onDashboard = await pollUntil('the active entry', () => activeEntryAt(id));
    await xdotoolOver(id, 'key', 'ctrl+shift+slash');
    const onHelp = await pollUntil('the guide to open', async () => {
      const at = await activeEntryAt(id);
      return at !== undefined && at > onDashboard + 20 ? at : undefined;
    });
    // Help is the eighth entry, seven rows below the dashboard.
    expect(onHelp - onDashboard).toBeGreaterThan(300);

    // Back on the dashboard, the same through the menu: "Help", then "User Guide".
    await run('xdotool', ['mousemove', '--window', id, '100', String(onDashboard), 'click', '1']);
    await pollUntil('the dashboard', async () => (near(await activeEntryAt(id), onDashboard) ? true : undefined));
    await run('xdotool', ['mousemove', '--window', id, '20', '12', 'click', '1']);
    await pollUntil('the Help menu', () => openMenuOf(second, id), { from: second });
    await run('xdotool', ['mousemove', '--window', id, '70', '37', 'click', '1']);
    await pollUntil('the guide from the menu', async () => (near(await activeEntryAt(id), onHelp) ? true : undefined));
    await run(CLOSE_WINDOW, [id]);
    expect(await second.exited).toBe(0);
  });
});
