// Moving a damaged database file aside, killed (SIGKILL) at each step of the
// move, then checked after a restart: the file and its journals end under one
// stamp, byte for byte, and nothing stays at the database's names.
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { afterEach, describe, expect, it } from 'vitest';

import { finishInterruptedMove, moveDatabaseAside } from '../../../ui/services/database';
import { startDevhost, type Devhost } from '../devhost';
import { requestAddress } from '../requestAddress';

const FIRST = new Date(2026, 2, 20, 14, 5, 9);
const LATER = new Date(2026, 2, 20, 15, 0, 0);
const STAMPS = { first: '20260320-140509', later: '20260320-150000' };
const SET = {
  '': 'not a database, '.repeat(300),
  '-journal': 'its journal',
  '-wal': 'its write-ahead log',
  '-shm': 'its shared memory',
};
// The move's steps as the host receives them.
const STEP = /\/ipc\/plugin%3Afs%7C(write_file|rename|remove)$/;

let host: Devhost | undefined;
let home: string | undefined;

afterEach(async () => {
  await host?.stop();
  if (home) rmSync(home, { recursive: true, force: true });
  host = home = undefined;
});

/** Runs the move with the host killed just before it receives step `killAt`. */
async function moveKilledAt(killAt: number): Promise<void> {
  const running = host!;
  const realFetch = globalThis.fetch;
  let steps = 0;
  globalThis.fetch = async (input, init) => {
    if (STEP.test(requestAddress(input)) && (steps += 1) === killAt) {
      running.process.kill('SIGKILL');
      await new Promise((done) => running.process.once('exit', done));
    }
    return realFetch(input, init);
  };
  try {
    await expect(moveDatabaseAside(FIRST)).rejects.toBeDefined();
  } finally {
    globalThis.fetch = realFetch;
  }
}

describe('moving the damaged file aside', () => {
  // Guards against a kill between two renames leaving the journal under one stamp and the file under a later one.
  it.each([
    { moment: 'before the move is recorded', killAt: 1, stamp: STAMPS.later },
    { moment: 'before the journal moves', killAt: 2, stamp: STAMPS.first },
    { moment: 'before the write-ahead log moves', killAt: 3, stamp: STAMPS.first },
    { moment: 'before the shared memory file moves', killAt: 4, stamp: STAMPS.first },
    { moment: 'before the file itself moves', killAt: 5, stamp: STAMPS.first },
    { moment: 'before the record of the move is removed', killAt: 6, stamp: STAMPS.first },
  ])('killed $moment, the next start and move leave one set under one stamp', async ({ killAt, stamp }) => {
    home = mkdtempSync(join(tmpdir(), 'rw-move-aside-'));
    host = await startDevhost({ home });
    const folder = host.appData;
    mkdirSync(folder, { recursive: true });
    for (const [suffix, bytes] of Object.entries(SET)) writeFileSync(join(folder, `ridgeward.db${suffix}`), bytes);

    await moveKilledAt(killAt);
    host = await startDevhost({ home });
    // What the next start does before it opens the database, then the user's second click if the file is still there.
    await finishInterruptedMove();
    if (existsSync(join(folder, 'ridgeward.db'))) await moveDatabaseAside(LATER);

    const names = readdirSync(folder)
      .filter((name) => name.startsWith('ridgeward.db'))
      .sort();
    expect(names).toEqual(
      Object.keys(SET)
        .map((suffix) => `ridgeward.db.damaged-${stamp}${suffix}`)
        .sort(),
    );
    for (const [suffix, bytes] of Object.entries(SET)) {
      expect(readFileSync(join(folder, `ridgeward.db.damaged-${stamp}${suffix}`), 'utf8')).toBe(bytes);
    }
  });
});
