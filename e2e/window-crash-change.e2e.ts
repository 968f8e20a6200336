// The real window under Xvfb, killed (SIGKILL) during a PIN change: before
// its transaction wrote, while it writes, and right after its commit. Exactly
// one PIN, old or new, opens the window after a restart, and every row
// decrypts to its original value under it.

import { execFile } from 'node:child_process';
import { cpSync, existsSync, readFileSync, watch, type FSWatcher } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { beforeAll, describe, expect, it } from 'vitest';

import { assetValues, database, expectedRows, pinsOfDatabase, storePlainRows } from './support/storedData';
import { BOUND, line, NEW_PIN, PIN, SET_UP_DONE, sleep, startWindow, until, windows } from './support/windowCrash';
import {
  endWindowProcess,
  setUpPinIn,
  typeAndSubmit,
  typePinInto,
  windowOf,
  windowProcessEnded,
  xdotoolOver,
  type WindowProcess,
} from './support/windowProcess';

const run = promisify(execFile);
const CLOSE_WINDOW = resolve(__dirname, '../build/close_window');

const CHANGE_ROWS = 1000;
const CHANGE_EXPECTED = expectedRows(CHANGE_ROWS);

interface Colour {
  /** How many pixels are within a few levels of it. */
  count: number;
  /** Their bounding box [x, y, width, height]. */
  box: [number, number, number, number];
}

async function screenshot(id: string, home: string, name = 'shot.png'): Promise<string> {
  const shot = join(home, name);
  await run('import', ['-window', id, shot]);
  return shot;
}

/** A screenshot of the window once two taken a moment apart are the same, so the page is no longer scrolling. */
const stillShot = (id: string, home: string) =>
  until('the window at rest', async () => {
    const first = readFileSync(await screenshot(id, home, 'before.png'));
    await sleep(200);
    const shot = await screenshot(id, home);
    return first.equals(readFileSync(shot)) ? shot : undefined;
  });

/** Where the pixels of a colour lie in a rectangle [x, y, width, height] of a screenshot (the whole of it by default). */
async function colourIn(shot: string, color: string, area?: readonly number[]): Promise<Colour> {
  const crop = area ? ['-crop', `${area[2]}x${area[3]}+${area[0]}+${area[1]}`, '+repage'] : [];
  const { stdout } = await run('convert', [
    shot,
    ...crop,
    '-fuzz',
    '4%',
    '-fill',
    'black',
    '+opaque',
    color,
    '-fill',
    'white',
    '-opaque',
    color,
    '-format',
    '%[fx:mean*w*h] %@',
    'info:',
  ]);
  const [count = '0', geometry = ''] = stdout.trim().split(' ');
  const [, width, height, x, y] = (/^(\d+)x(\d+)\+(\d+)\+(\d+)$/.exec(geometry) ?? []).map(Number);
  return { count: Number(count), box: [x ?? 0, y ?? 0, width ?? 0, height ?? 0] };
}

const pixelsLike = async (id: string, color: string, area: readonly number[], home: string) =>
  (await colourIn(await screenshot(id, home), color, area)).count;

const showing = (what: string, id: string, home: string, color: string, area: readonly number[]) =>
  until(what, async () => ((await pixelsLike(id, color, area, home)) > 50 ? true : undefined));

const click = (id: string, x: number, y: number, button = '1') =>
  run('xdotool', ['mousemove', '--window', id, String(x), String(y), 'click', button]);
const WHEEL_DOWN = '5';
const WHEEL_UP = '4';

// Colours and places in the 1200 x 800 window.
const GOLD = '#b8956a';
const ACTIVE_GREEN = '#3f7a3e';
/** Gold as text on a light background (the About card's title). */
const TEXT_GOLD = '#7a5d36';
const WHITE = '#ffffff';
const BACKDROP_GREY = '#7a7a7a';
const ERROR_RED = '#b83f3f';
const SETTINGS_ENTRY = [92, 482] as const;
/** The gold bar beside the sidebar entry of the page shown. */
const SETTINGS_ENTRY_BAR = [0, 462, 3, 40];
/** The About card's gold title, at the end of the settings page. */
const ABOUT_TITLE = [600, 600, 250, 60];
const BACKDROP = [1100, 740, 60, 40];
const PIN_AREA = [300, 200, 600, 500];
// The Change PIN dialog is 400 wide in the middle of the window: a strip left
// of it is all backdrop, a strip just inside it is white.
const LEFT_OF_CHANGE_PIN = [372, 300, 16, 200];
const INSIDE_CHANGE_PIN = [404, 300, 16, 100];

async function focusChangePinCard(id: string, home: string): Promise<boolean> {
  await until('the settings page', async () => {
    await click(id, ...SETTINGS_ENTRY);
    return (await pixelsLike(id, GOLD, SETTINGS_ENTRY_BAR, home)) > 50 ? true : undefined;
  });
  // The Data Encryption card, which holds the badge, is the part of the page
  // right before the Change PIN card that takes no focus: a click on its text
  // and one Tab reach the card, whatever other cards are busy or disabled
  // meanwhile. It is brought well inside the window first, so that the focus
  // does not scroll the page.
  let unseen = WHEEL_DOWN;
  const badge = await until('the Data Encryption card in sight', async () => {
    const shot = await stillShot(id, home);
    const green = await colourIn(shot, ACTIVE_GREEN);
    const middle = green.count > 50 ? green.box[1] + green.box[3] / 2 : undefined;
    if (middle !== undefined && middle >= 100 && middle <= 540) return middle;
    // Not in sight: down the page until its end shows, then back up.
    if (middle === undefined && (await colourIn(shot, TEXT_GOLD, ABOUT_TITLE)).count > 50) unseen = WHEEL_UP;
    await click(id, 700, 450, middle === undefined ? unseen : middle < 100 ? WHEEL_UP : WHEEL_DOWN);
    return undefined;
  });
  await click(id, 500, badge);
  await run('xdotool', ['key', 'Tab']);
  // The gold ring of the focused card's button, on its left edge in the card below the badge.
  return (await pixelsLike(id, GOLD, [308, badge + 95, 7, 60], home)) > 60;
}

async function openChangePin(id: string, home: string): Promise<void> {
  await until('the Change PIN card focused', async () => {
    if (await focusChangePinCard(id, home)) return true;
    await run('xdotool', ['key', 'Escape']);
    return undefined;
  });
  await run('xdotool', ['key', 'Return']);
  await until('the Change PIN dialog', async () => {
    const backdrop = await pixelsLike(id, BACKDROP_GREY, BACKDROP, home);
    const left = await pixelsLike(id, WHITE, LEFT_OF_CHANGE_PIN, home);
    const inside = await pixelsLike(id, WHITE, INSIDE_CHANGE_PIN, home);
    return backdrop > 50 && left === 0 && inside > 1_000 ? true : undefined;
  });
}

/** Types the three PINs into the open dialog and confirms; its controls are the fields, their eye buttons, Cancel and Change PIN. */
async function confirmChange(id: string): Promise<void> {
  const fields = [PIN, NEW_PIN, NEW_PIN];
  for (const [index, pin] of fields.entries()) {
    await xdotoolOver(id, 'type', '--delay', '60', pin);
    await xdotoolOver(id, 'key', '--delay', '60', ...Array<string>(index < 2 ? 2 : 3).fill('Tab'));
  }
  await xdotoolOver(id, 'key', 'Return');
}

/** The database's rollback journal appears with the transaction's first write and goes at its commit. */
function watchJournal(home: string) {
  const journal = `${database(home)}-journal`;
  let appear!: () => void;
  let go!: () => void;
  const appeared = new Promise<void>((done) => (appear = done));
  const gone = new Promise<void>((done) => (go = done));
  let seen = false;
  const watcher: FSWatcher = watch(dirname(journal), (_event, name) => {
    if (name !== 'ridgeward.db-journal') return;
    // The first event is its creation, however soon it went again.
    if (!seen) {
      seen = true;
      appear();
    } else if (!existsSync(journal)) go();
  });
  return { appeared, gone, close: () => watcher.close() };
}

async function unlock(app: WindowProcess, pin: string): Promise<string> {
  await line(app, '[KLV-DIAG] [App] Setting authStatus to needs-unlock');
  const id = await windowOf(app, BOUND.ms);
  await typePinInto(app, id, pin, 'PIN');
  return id;
}

type ChangeKill = { when: 'confirmed' | 'first write' | 'commit'; plusMs: number; opens?: string };

describe.skipIf(!process.env.DISPLAY)('the real window killed during a PIN change', () => {
  let template = '';
  beforeAll(async () => {
    template = windows.home('rw-window-change-');
    const first = startWindow(template);
    await line(first, '[KLV-DIAG] [App] Component mounted, authStatus=needs-setup');
    storePlainRows(template, CHANGE_ROWS);
    const id = await windowOf(first, BOUND.ms);
    await setUpPinIn(first, id, PIN);
    await line(first, SET_UP_DONE);
    // Closed as a user closes it, and copied only once its WebKit processes
    // have ended, so local storage is on disk whole.
    await run(CLOSE_WINDOW, [id]);
    await windowProcessEnded(first);
  }, 300_000);

  it.each<[string, ChangeKill]>([
    ['as soon as it was confirmed', { when: 'confirmed', plusMs: 0 }],
    ['at the first write of its transaction', { when: 'first write', plusMs: 0 }],
    ['while its transaction writes', { when: 'first write', plusMs: 10 }],
    ['right after its commit', { when: 'commit', plusMs: 0, opens: NEW_PIN }],
    ['half a second after its commit', { when: 'commit', plusMs: 500, opens: NEW_PIN }],
  ])('leaves exactly one PIN that opens every row when killed %s', { timeout: 300_000 }, async (_case, kill) => {
    const home = windows.home('rw-window-change-');
    cpSync(template, home, { recursive: true });
    const app = startWindow(home);
    const id = await unlock(app, PIN);
    await line(app, SET_UP_DONE);
    await openChangePin(id, home);
    const journal = watchJournal(home);
    try {
      await confirmChange(id);
      if (kill.when === 'first write') await journal.appeared;
      if (kill.when === 'commit') await journal.gone;
      await sleep(kill.plusMs);
      await endWindowProcess(app);
    } finally {
      journal.close();
    }

    const named = pinsOfDatabase(home, [PIN, NEW_PIN]);
    expect(named).toHaveLength(1);
    const [pin] = named as [string];
    if (kill.opens) expect(pin).toBe(kill.opens);
    expect(assetValues(home, true, pin)).toEqual(CHANGE_EXPECTED);

    // The other PIN is refused, then this one opens the window.
    const after = startWindow(home);
    const afterId = await unlock(after, pin === PIN ? NEW_PIN : PIN);
    await showing('"Incorrect PIN"', afterId, home, ERROR_RED, PIN_AREA);
    // The refusal shows as the field takes keys again.
    await typeAndSubmit(afterId, pin);
    await line(after, SET_UP_DONE);
    await endWindowProcess(after);
  });
});
