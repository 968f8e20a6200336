// The real window under Xvfb, killed (SIGKILL) during the first PIN set-up
// over rows stored before any PIN: right after the set-up reported success,
// while WebKit may not yet have written local storage to disk, and at spread
// moments after the PIN was confirmed. After a restart the window either asks
// for a new PIN over rows still plain, or asks for the PIN, which opens it,
// and every row decrypts to its original value.

import { execFileSync } from 'node:child_process';
import { createDecipheriv, pbkdf2Sync } from 'node:crypto';
import { join, resolve } from 'node:path';

import { afterAll, describe, expect, it } from 'vitest';

import { endWindowProcess, pollUntil, windowOf, windowSet, xdotoolOver, type WindowProcess } from './support/windowProcess';

const WINDOW_PROGRAM = resolve(__dirname, '../build/ridgeward');
const PIN = '2580';
const ROWS = 200;
/** The application shows once the set-up has succeeded. */
const SET_UP_DONE = '[KLV-DIAG] [App] Component mounted, authStatus=authenticated';

const windows = windowSet();
const startWindow = (home: string) => windows.start(WINDOW_PROGRAM, home);

const BOUND = { ms: 90_000 };
const until = <T>(what: string, probe: () => Promise<T | undefined> | T | undefined, from: WindowProcess) =>
  pollUntil(what, probe, { ...BOUND, from });

const line = (app: WindowProcess, text: string) => until(`"${text}"`, () => (app.console().includes(text) ? true : undefined), app);
const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

async function enterPin(id: string): Promise<void> {
  await sleep(1_000);
  await xdotoolOver(id, 'type', '--delay', '80', PIN);
  await xdotoolOver(id, 'key', 'Return');
}

const database = (home: string) => join(home, '.local', 'share', 'com.kelvane.ridgeward', 'ridgeward.db');

function sqlite<T>(home: string, query: string): T[] {
  const output = execFileSync('sqlite3', ['-json', database(home), query], { encoding: 'utf8' });
  return output.trim() ? (JSON.parse(output) as T[]) : [];
}

function storePlainRows(home: string): void {
  const now = '2026-01-01T00:00:00.000Z';
  const statements = [`INSERT INTO portfolios (id, name, description, currency, created_at, updated_at) VALUES ('p1', 'Crash test', 'Kept whole', 'USD', '${now}', '${now}');`];
  for (let i = 0; i < ROWS; i++) {
    statements.push(
      `INSERT INTO assets (id, portfolio_id, description, category, liquidity, market_value, currency, notes, created_at, updated_at) VALUES ('a${i}', 'p1', 'Holding ${i}', 'CASH', 'LIQUID', ${1000 + i + 0.25}, 'USD', 'note ${i}', '${now}', '${now}');`,
    );
  }
  execFileSync('sqlite3', [database(home)], { input: `BEGIN;${statements.join('')}COMMIT;` });
}

const EXPECTED = Array.from({ length: ROWS }, (_, i) => [`Holding ${i}`, String(1000 + i + 0.25), `note ${i}`]);

/** The asset values, plain or decrypted with the PIN and the salt the database keeps beside the rows. */
function assetValues(home: string, encrypted: boolean): string[][] {
  let read = (value: string | number) => String(value);
  if (encrypted) {
    const [salt] = sqlite<{ value: string }>(home, "SELECT value FROM lock_material WHERE key = 'ridgeward_encryption_salt'");
    const key = pbkdf2Sync(PIN, Buffer.from(salt!.value, 'base64'), 100000, 32, 'sha256');
    read = (value) => {
      const [iv = '', cipher = ''] = String(value).split(':');
      const decipher = createDecipheriv('aes-256-cbc', key, Buffer.concat([Buffer.from(iv, 'base64'), Buffer.alloc(4)]));
      return Buffer.concat([decipher.update(Buffer.from(cipher, 'base64')), decipher.final()]).toString('utf8');
    };
  }
  const rows = sqlite<Record<string, string | number>>(home, 'SELECT description, market_value, notes FROM assets ORDER BY rowid');
  return rows.map((row) => [read(row.description!), read(row.market_value!), read(row.notes!)]);
}

afterAll(() => windows.end());

type Moment = { afterLine: string } | { afterConfirmMs: number };

describe.skipIf(!process.env.DISPLAY)('the real window killed during the first PIN set-up', () => {
  it.each<[string, Moment]>([
    ['right after the set-up succeeded', { afterLine: SET_UP_DONE }],
    ['at once after the PIN was confirmed', { afterConfirmMs: 0 }],
    ['300 ms after the PIN was confirmed', { afterConfirmMs: 300 }],
    ['800 ms after the PIN was confirmed', { afterConfirmMs: 800 }],
  ])('loses no row and no PIN when killed %s', { timeout: 300_000 }, async (_case, moment) => {
    const home = windows.home('rw-window-crash-');
    const first = startWindow(home);
    await line(first, '[KLV-DIAG] [App] Component mounted, authStatus=needs-setup');
    storePlainRows(home);
    const id = await windowOf(first, BOUND.ms);
    await enterPin(id);
    await enterPin(id);
    if ('afterLine' in moment) await line(first, moment.afterLine);
    else await sleep(moment.afterConfirmMs);
    // With its WebKit processes, so that none of them writes after the kill.
    await endWindowProcess(first);

    const second = startWindow(home);
    const status = await until('the lock state', () => /Setting authStatus to (needs-setup|needs-unlock)/.exec(second.console())?.[1], second);
    if ('afterLine' in moment) expect(status).toBe('needs-unlock');
    if (status === 'needs-setup') {
      expect(assetValues(home, false)).toEqual(EXPECTED);
    } else {
      await enterPin(await windowOf(second, BOUND.ms));
      await line(second, '[KLV-DIAG] [App] Component mounted, authStatus=authenticated');
      expect(assetValues(home, true)).toEqual(EXPECTED);
    }
    await endWindowProcess(second);
  });
});
