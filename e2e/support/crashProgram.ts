// The browser crash tests' program: the test host and Chromium on a place
// (home and profile) of their own, killed together (SIGKILL) at a chosen
// write of a flow, and read back after a restart. Each crash test file runs
// one flow; the files run side by side.

import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { chromium, type Browser, type Page } from 'playwright-core';
import { afterAll, expect } from 'vitest';

import { startDevhost, type Devhost } from '../../tests/page/devhost';
import { CHROMIUM_ARGS } from '../chromium';
import { choosePin, typePin } from './appSession';
import { OFFLINE_ENV } from './offline.mjs';
import { killGroup, leaderExited } from './processGroup.mjs';
import { database, decryptStored, pinKey, sqlite } from './storedData';
import { testPageDir } from './testPage';

export const OLD_PIN = '2580';
export const NEW_PIN = '1357';
const ROWS = 60;

export interface Program {
  host: Devhost;
  chromium: ChildProcess;
  browser: Browser;
  page: Page;
}

export interface Place {
  home: string;
  profile: string;
  port: number;
}

const places: Place[] = [];
const programs: Program[] = [];
// Local storage belongs to the page's origin, so every run of a file uses the
// same port: one below the range the system hands out for outgoing
// connections, which the port could be lent to between two runs while other
// files run alongside.
let port = 0;
const PORTS = { first: 20_000, count: 12_000 };

function isFree(candidate: number): Promise<boolean> {
  return new Promise((resolve) => {
    const server = createServer();
    server.once('error', () => resolve(false));
    server.listen(candidate, '127.0.0.1', () => server.close(() => resolve(true)));
  });
}

async function freePort(): Promise<number> {
  for (;;) {
    const candidate = PORTS.first + Math.floor(Math.random() * PORTS.count);
    if (await isFree(candidate)) return candidate;
  }
}

async function newPlace(from?: Place): Promise<Place> {
  port ||= await freePort();
  const place = {
    home: mkdtempSync(join(tmpdir(), 'rw-crash-home-')),
    profile: mkdtempSync(join(tmpdir(), 'rw-crash-profile-')),
    port,
  };
  if (from) {
    cpSync(from.home, place.home, { recursive: true });
    cpSync(from.profile, place.profile, { recursive: true });
  }
  places.push(place);
  return place;
}

export async function until<T>(probe: () => T | undefined | Promise<T | undefined>): Promise<T> {
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    await new Promise((done) => setTimeout(done, 50));
  }
}

/** The test host on the place's fixed port (local storage belongs to the origin) and Chromium on its profile. */
export async function start(place: Place): Promise<Program> {
  const host = await startDevhost({
    home: place.home,
    env: OFFLINE_ENV,
    extraArgs: ['--page-dir', await testPageDir(), '--port', String(place.port)],
  });
  const portFile = join(place.profile, 'DevToolsActivePort');
  // A killed browser leaves its profile lock behind, as a copied profile carries its original's.
  for (const stale of ['DevToolsActivePort', 'SingletonLock', 'SingletonSocket', 'SingletonCookie']) {
    rmSync(join(place.profile, stale), { force: true });
  }
  const browserProcess = spawn(
    '/usr/bin/chromium',
    [
      ...CHROMIUM_ARGS,
      '--headless=new',
      '--lang=en-US',
      `--user-data-dir=${place.profile}`,
      '--remote-debugging-port=0',
      'about:blank',
    ],
    // Its own process group, so that a kill ends its helpers with it (see processGroup.mjs).
    { stdio: 'ignore', env: { ...process.env, TZ: 'UTC' }, detached: true },
  );
  const debugPort = await until(() =>
    existsSync(portFile) ? readFileSync(portFile, 'utf8').split('\n')[0] || undefined : undefined,
  );
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${debugPort}`);
  const context = browser.contexts()[0]!;
  const page = context.pages()[0] ?? (await context.newPage());
  await page.goto(host.pageUrl);
  const program = { host, chromium: browserProcess, browser, page };
  programs.push(program);
  return program;
}

async function kill(program: Program): Promise<void> {
  program.host.process.kill('SIGKILL');
  await Promise.all([killGroup(program.chromium), leaderExited(program.host.process)]);
}

export async function stop(program: Program): Promise<void> {
  await program.browser.close().catch(() => undefined);
  await kill(program);
}

/** Rows as an older version stored them before any PIN: every value plain. */
function storePlainRows(place: Place): void {
  const now = '2026-01-01T00:00:00.000Z';
  const statements = [
    `INSERT INTO portfolios (id, name, description, currency, created_at, updated_at) VALUES ('p1', 'Crash test', 'Kept whole', 'USD', '${now}', '${now}');`,
  ];
  for (let i = 0; i < ROWS; i++) {
    statements.push(
      `INSERT INTO assets (id, portfolio_id, description, category, asset_type_description, liquidity, market_value, cost, currency, notes, created_at, updated_at) VALUES ('a${i}', 'p1', 'Holding ${i}', 'CASH', 'Boat ${i}', 'LIQUID', ${1000 + i + 0.25}, ${i}, 'USD', 'note ${i}', '${now}', '${now}');`,
    );
  }
  execFileSync('sqlite3', [database(place.home)], { input: `BEGIN;${statements.join('')}COMMIT;` });
}

export const EXPECTED = {
  portfolios: [['p1', 'Crash test', 'Kept whole']],
  assets: Array.from({ length: ROWS }, (_, i) => [
    `a${i}`,
    `Holding ${i}`,
    `Boat ${i}`,
    String(1000 + i + 0.25),
    String(i),
    `note ${i}`,
  ]),
};

const derivedKeys = new Map<string, Buffer>();

function decrypt(stored: string, pin: string, salt: string): string {
  const id = `${pin}:${salt}`;
  const key = derivedKeys.get(id) ?? pinKey(pin, salt);
  derivedKeys.set(id, key);
  return decryptStored(stored, key);
}

/** Every stored value, read plain or through the PIN and salt, as text. */
export function storedValues(place: Place, pin: string | null, salt: string | null) {
  const read = (value: string | number) => (pin && salt ? decrypt(String(value), pin, salt) : String(value));
  const portfolios = sqlite<{ id: string; name: string; description: string }>(
    place.home,
    'SELECT id, name, description FROM portfolios',
  );
  const assets = sqlite<Record<string, string | number>>(
    place.home,
    'SELECT id, description, asset_type_description, market_value, cost, notes FROM assets ORDER BY rowid',
  );
  return {
    portfolios: portfolios.map((row) => [row.id, read(row.name), read(row.description)]),
    assets: assets.map((row) => [
      row.id,
      ...['description', 'asset_type_description', 'market_value', 'cost', 'notes'].map((column) => read(row[column]!)),
    ]),
  };
}

async function changePin(page: Page): Promise<void> {
  await page.locator('.sidebar').waitFor();
  await page.locator('.nav-link', { hasText: 'Settings' }).click();
  await page.locator('.settings-action', { hasText: 'Change PIN' }).click();
  const dialog = page.getByRole('dialog', { name: 'Change PIN' });
  await dialog.getByPlaceholder('Enter current PIN').pressSequentially(OLD_PIN);
  await dialog.getByPlaceholder('Enter new PIN (4-6 digits)').pressSequentially(NEW_PIN);
  await dialog.getByPlaceholder('Re-enter new PIN').pressSequentially(NEW_PIN);
  await dialog.getByRole('button', { name: 'Change PIN' }).click();
}

export type Kill = { at: number } | { commitPlusMs: number } | null;

/** Requests that change stored state; a kill before a read is the same as one after the write before it. */
const WRITES = /\/ipc\/plugin(%3A|:)(sql(%7C|\|)execute|store(%7C|\|)(set|delete))$/i;

/**
 * Runs a flow with the page's writes counted from the first transaction on;
 * kills the program before write `at` goes out (or right after the flow when
 * it made fewer), or `commitPlusMs` after the commit went out. Answers how
 * many writes the flow made.
 */
export async function runFlow(
  program: Program,
  flow: (page: Page) => Promise<void>,
  done: (page: Page) => Promise<unknown>,
  killAt: Kill,
): Promise<number> {
  let counted = 0;
  let killed: Promise<void> | null = null;
  const killNow = () => (killed ??= kill(program));
  await program.page.route('**/ipc/**', async (route) => {
    const body = route.request().postData() ?? '';
    if (WRITES.test(route.request().url()) && (counted > 0 || body.includes('BEGIN IMMEDIATE'))) counted += 1;
    if (killAt && 'at' in killAt && counted === killAt.at && WRITES.test(route.request().url())) return void killNow();
    if (killAt && 'commitPlusMs' in killAt && counted > 0 && body.includes('"COMMIT"'))
      setTimeout(() => void killNow(), killAt.commitPlusMs);
    await route.continue().catch(() => undefined);
  });
  const finished = flow(program.page).then(() => done(program.page));
  if (!killAt) {
    await finished;
    await program.page.unroute('**/ipc/**');
    return counted;
  }
  await Promise.race([until(() => killed ?? undefined), finished.catch(() => undefined)]);
  await killNow();
  return counted;
}

/** Tries a PIN on the unlock screen: true when it opens the program, false on "Incorrect PIN". */
async function tryPin(page: Page, pin: string): Promise<boolean> {
  await page.getByText('Enter your PIN to unlock').waitFor();
  // The stored PIN length has been read once four positions show.
  await until(async () => ((await page.locator('.pin-dot').count()) === 4 ? true : undefined));
  await typePin(page, pin);
  return until(async () => {
    if (await page.locator('.sidebar').isVisible()) return true;
    if (await page.locator('.pin-error').filter({ hasText: 'Incorrect PIN' }).isVisible()) return false;
    return undefined;
  });
}

/** After a restart: which PIN (of those given) opens the program; exactly one must, the other must be refused. */
export async function theOnePin(program: Program, candidates: readonly string[]): Promise<string> {
  const { page } = program;
  const opening: string[] = [];
  for (const [index, pin] of candidates.entries()) {
    // A refused PIN leaves the unlock screen showing; only an opening one needs the page loaded again.
    if (index > 0 && opening.length > 0) await page.reload();
    if (await tryPin(page, pin)) opening.push(pin);
  }
  expect(opening).toHaveLength(1);
  return opening[0]!;
}

export const salt = (page: Page) => page.evaluate(() => localStorage.getItem('ridgeward_encryption_salt'));

/** Stops every program the file started and removes every place. */
afterAll(async () => {
  for (const program of programs) await stop(program).catch(() => undefined);
  for (const place of places)
    for (const dir of [place.home, place.profile]) rmSync(dir, { recursive: true, force: true });
});

let plainTemplate: Place | null = null;

/** A copy of a place with the plain rows stored before any PIN; the program stopped. */
export async function placeWithPlainRows(): Promise<Place> {
  if (!plainTemplate) {
    const place = await newPlace();
    const first = await start(place);
    await first.page.getByRole('heading', { name: 'Create PIN' }).waitFor();
    storePlainRows(place);
    await stop(first);
    plainTemplate = place;
  }
  return newPlace(plainTemplate);
}

export const sidebar = (page: Page) => page.locator('.sidebar').waitFor();
const changed = (page: Page) => page.getByRole('status').filter({ hasText: 'PIN changed successfully' }).waitFor();

/** Stops every program started so far (they may have been killed already). */
export const stopAll = () => Promise.all(programs.map((program) => stop(program).catch(() => undefined)));

let oldPinTemplate: Place | null = null;

/** A copy of a place whose rows are under the old PIN; the program stopped. */
export async function placeWithOldPin(): Promise<Place> {
  if (!oldPinTemplate) {
    const place = await placeWithPlainRows();
    const program = await start(place);
    await choosePin(program.page, OLD_PIN);
    await sidebar(program.page);
    // Closed normally, so the browser has written local storage to disk.
    await program.page.goto('about:blank');
    await stop(program);
    oldPinTemplate = place;
  }
  return newPlace(oldPinTemplate);
}

/** Opens the place with the old PIN and runs the PIN change, killed as asked; answers its count of writes. */
export async function changeUnlocked(place: Place, killAt: Kill): Promise<number> {
  const program = await start(place);
  if (!(await tryPin(program.page, OLD_PIN))) throw new Error('the old PIN did not open the program before the change');
  return runFlow(program, changePin, changed, killAt);
}

/** After a restart exactly one PIN opens the place, and every row reads back under it. */
export async function checkOnePinOpensAll(place: Place, what: string): Promise<void> {
  const after = await start(place);
  const pin = await theOnePin(after, [OLD_PIN, NEW_PIN]);
  expect(storedValues(place, pin, await salt(after.page)), what).toEqual(EXPECTED);
  await stop(after);
}
