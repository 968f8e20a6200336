// Start-up and routing by lock state in a real browser against the real
// services: first start, set-up, reload into the unlock screen, unlock
// without a reload, a damaged database file moved aside, a file held by
// another program and a full disk retried instead, a read-only data folder,
// and stored data too old for this version.

import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { chmodSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterEach, describe, expect, it } from 'vitest';

import {
  pathOf,
  pinField,
  setUpPin,
  showsAppLoadError,
  startAppSession,
  typePin,
  type AppSession,
} from './support/appSession';

let session: AppSession | null = null;

/**
 * Makes a folder read-only for this user; root writes past the mode bits, so
 * for root the folder is made immutable instead. False where neither works.
 */
function makeReadOnly(folder: string): boolean {
  if (process.getuid?.() !== 0) {
    chmodSync(folder, 0o500);
    return true;
  }
  return spawnSync('chattr', ['+i', folder]).status === 0;
}

function makeWritable(folder: string): void {
  if (process.getuid?.() === 0) spawnSync('chattr', ['-i', folder]);
  else chmodSync(folder, 0o700);
}

/** A passing condition on the data folder, and how it passes and is undone. */
interface Held {
  release(): Promise<void>;
  undo(): Promise<void>;
}

/** Another program holds the database file in an exclusive transaction. */
async function holdLock(folder: string): Promise<Held> {
  const holder = spawn('sqlite3', [join(folder, 'ridgeward.db')], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ended = new Promise((done) => holder.once('exit', done));
  const held = new Promise((done) => holder.stdout.once('data', done));
  holder.stdin.write(
    "CREATE TABLE held (n INTEGER);\nBEGIN EXCLUSIVE;\nINSERT INTO held VALUES (1);\nSELECT 'held';\n",
  );
  await held;
  const release = async () => {
    if (holder.exitCode === null) holder.stdin.end('COMMIT;\n');
    await ended;
  };
  return { release, undo: release };
}

/** The data folder on a small file system that a filler fills; undefined where mounting is not allowed. */
async function fillDisk(folder: string): Promise<Held | undefined> {
  if (spawnSync('mount', ['-t', 'tmpfs', '-o', 'size=1m', 'tmpfs', folder]).status !== 0) return undefined;
  const filler = join(folder, 'filler');
  try {
    writeFileSync(filler, Buffer.alloc(2 * 1024 * 1024));
  } catch {
    // Written up to the last free byte.
  }
  return {
    release: async () => rmSync(filler, { force: true }),
    // The host still holds the file open.
    undo: async () => void spawnSync('umount', ['-l', folder]),
  };
}

afterEach(async () => {
  if (session) expect(await showsAppLoadError(session.page)).toBe(false);
  await session?.close();
  session = null;
});

describe('start-up', () => {
  it('routes a first start to set-up, then a reload to unlock, and unlocks without a reload', async () => {
    session = await startAppSession();
    const { page } = session;
    await session.open('/settings');
    await page.getByRole('heading', { name: 'Create PIN' }).waitFor();
    expect(pathOf(page)).toBe('/setup');

    for (const [pin, message] of [
      ['1234', 'PIN cannot be a sequential number'],
      ['7777', 'PIN cannot be all the same digit'],
    ]) {
      await pinField(page).fill('');
      await typePin(page, pin!);
      await page.getByRole('button', { name: 'Continue' }).click();
      await expect.poll(() => page.locator('.pin-error').textContent()).toBe(message);
    }
    await pinField(page).fill('');
    await setUpPin(page, '2580');
    expect(pathOf(page)).toBe('/');

    await page.reload();
    await page.getByText('Enter your PIN to unlock').waitFor();
    expect(pathOf(page)).toBe('/unlock');
    await expect.poll(() => page.locator('.pin-dot').count()).toBe(4);

    await page.evaluate(() => Object.assign(window, { __sameLoad: true }));
    await typePin(page, '2580');
    await page.locator('.sidebar').waitFor();
    expect(pathOf(page)).toBe('/');
    expect(await page.evaluate(() => (window as unknown as { __sameLoad?: boolean }).__sameLoad)).toBe(true);
    expect(session.console).toContain('[KLV-DIAG] [App] Setting authStatus to needs-unlock');
  });

  // Guards against a damaged database file being a dead end: every start showed the same error, with no way on.
  it.each([
    {
      kind: 'text that is not a database, with a journal beside it',
      make: (file: string) =>
        writeFileSync(file, 'this is not a database, just text that fills the first page. '.repeat(100)),
      // SQLite itself deletes a journal that it cannot use when it opens the
      // file, so this one appears after that, as one that is there when the file moves.
      journal: 'a journal beside the file when it moves',
      error: /file is not a database/,
      readable: null,
    },
    {
      kind: 'a malformed image',
      make: (file: string) => {
        execFileSync('sqlite3', [
          file,
          'CREATE TABLE portfolios (id TEXT PRIMARY KEY); CREATE TABLE kept (n INTEGER);',
        ]);
        // The first page's b-tree header, which lists the tables, overwritten.
        const bytes = readFileSync(file);
        bytes.fill(0xff, 100, 112);
        writeFileSync(file, bytes);
      },
      journal: null,
      error: /database disk image is malformed/,
      readable: null,
    },
    {
      kind: "another program's database of that name",
      make: (file: string) =>
        execFileSync('sqlite3', [
          file,
          "CREATE TABLE assets (id TEXT, kept TEXT); INSERT INTO assets VALUES ('1', 'its own row');",
        ]),
      journal: null,
      error: /no such column: portfolio_id/,
      readable: 'its own row',
    },
  ])(
    'shows the error and the file for $kind, moves the file aside byte for byte, and starts afresh',
    async ({ make, journal, error, readable }) => {
      session = await startAppSession();
      const { page, host } = session;
      mkdirSync(host.appData, { recursive: true });
      const file = join(host.appData, 'ridgeward.db');
      make(file);
      const bytes = readFileSync(file);

      await session.open('/');
      await page.getByRole('heading', { name: 'Initialization Error' }).waitFor();
      expect(await page.locator('.startup-error-text').textContent()).toMatch(error);
      await expect.poll(() => page.locator('.startup-error-file').textContent()).toContain(file);
      expect(await page.getByText('Create PIN').count()).toBe(0);
      expect(readFileSync(file).equals(bytes)).toBe(true);
      if (journal) writeFileSync(`${file}-journal`, journal);
      const before = new Map(
        readdirSync(host.appData)
          .filter((name) => name.startsWith('ridgeward.db'))
          .map((name) => [name, readFileSync(join(host.appData, name))]),
      );
      expect(before.size).toBe(journal ? 2 : 1);

      await page.getByRole('button', { name: 'Move the damaged file aside and start again' }).click();
      await setUpPin(page, '2580');
      const moved = readdirSync(host.appData).find((name) => /^ridgeward\.db\.damaged-\d{8}-\d{6}$/.test(name));
      expect(moved).toBeDefined();
      for (const [name, bytes] of before) {
        const aside = join(host.appData, name.replace('ridgeward.db', moved!));
        expect(readFileSync(aside).equals(bytes), aside).toBe(true);
      }
      if (readable)
        expect(
          execFileSync('sqlite3', [join(host.appData, moved!), 'SELECT kept FROM assets'], { encoding: 'utf8' }).trim(),
        ).toBe(readable);
      expect(
        execFileSync('sqlite3', [file, 'SELECT count(*) FROM lock_material'], { encoding: 'utf8' }).trim(),
      ).not.toBe('0');
    },
  );

  // Guards against a healthy file that another program holds, or a full disk, being offered the move (the program then started empty).
  it.for([
    {
      kind: "another program's lock on the file",
      hold: holdLock,
      error: /^database is locked/,
      advice: 'Another program holds the database file open',
    },
    {
      kind: 'a full disk',
      hold: fillDisk,
      error: /^database or disk is full/,
      advice: 'The disk that holds the database is full',
    },
  ])(
    'says what to do about $kind, moves nothing, and starts on the same file once it has passed',
    async ({ hold, error, advice }, context) => {
      session = await startAppSession();
      const { page, host } = session;
      mkdirSync(host.appData, { recursive: true });
      const held = await hold(host.appData);
      if (!held) return context.skip();
      try {
        await session.open('/');
        await page.getByRole('heading', { name: 'Initialization Error' }).waitFor();
        expect(await page.locator('.startup-error-text').textContent()).toMatch(error);
        await expect.poll(() => page.locator('.startup-error-advice').textContent()).toContain(advice);
        expect(await page.getByRole('button', { name: 'Move the damaged file aside and start again' }).count()).toBe(0);

        await held.release();
        await page.getByRole('button', { name: 'Try Again' }).click();
        await page.getByRole('heading', { name: 'Create PIN' }).waitFor();
        expect(readdirSync(host.appData).filter((name) => name.startsWith('ridgeward.db.'))).toEqual([]);
        if (hold === holdLock)
          expect(
            execFileSync('sqlite3', [join(host.appData, 'ridgeward.db'), 'SELECT n FROM held'], {
              encoding: 'utf8',
            }).trim(),
          ).toBe('1');
      } finally {
        await held.undo();
      }
    },
  );

  // Guards against a read-only data folder being offered a move that cannot work, without saying what to do.
  it('names the folder that must be made writable when the data folder is read-only', async (context) => {
    session = await startAppSession();
    const { page, host } = session;
    if (!makeReadOnly(host.appData)) context.skip();
    try {
      await session.open('/');
      await page.getByRole('heading', { name: 'Initialization Error' }).waitFor();
      await expect.poll(() => page.locator('.startup-error-advice').textContent()).toContain(host.appData);
      expect(await page.locator('.startup-error-advice').textContent()).toContain('writable');
      expect(await page.getByRole('button', { name: 'Move the damaged file aside and start again' }).count()).toBe(0);
    } finally {
      makeWritable(host.appData);
    }
  });

  it('offers only the reset when a PIN exists but the stored database version is below 2, which starts over', async () => {
    session = await startAppSession();
    const { page } = session;
    await session.open('/');
    await setUpPin(page, '2580');
    // As an older version leaves it: no copy of the lock data in the database, and version 1.
    execFileSync('sqlite3', [join(session.host.appData, 'ridgeward.db'), 'DELETE FROM lock_material']);
    await page.evaluate(() => localStorage.setItem('ridgeward_db_version', '1'));
    await page.reload();
    await page.getByRole('heading', { name: 'Database Update Required' }).waitFor();
    expect(await pinField(page).count()).toBe(0);
    await page.getByRole('button', { name: 'Reset Database & Continue' }).click();
    await page.getByRole('heading', { name: 'Create PIN' }).waitFor();
    expect(pathOf(page)).toBe('/setup');
  });
});
