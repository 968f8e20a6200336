// @vitest-environment jsdom
// The lock service over the real SQL and file services (ridgeward-devhost) and
// the page's local storage. Only Date is faked, so the host's I/O runs as usual.

import { existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { deriveKey, encryptValue, keySession } from '../crypto';
import { keptBuffers } from '../crypto/batchCipher';
import { databaseService, getDatabase, KEY_MATERIAL_CHANGED, onKeyMaterialChanged } from '../database';
import { testEndpoint } from '../../../tests/page/devhost';
import type { Portfolio } from '../../shared/domain';
import {
  assetInput,
  execute,
  expenseInput,
  incomeInput,
  liabilityInput,
  portfolioInput,
  storageHostForFile,
} from '../../../tests/page/state/support';
import { AuthService, isDatabaseCompatible, PIN_SET_ELSEWHERE, resetAppData } from './AuthService';
import { getPinLength, hashPin } from './pin';
import { STORAGE_KEYS } from '../keyValue/keyValueStore';

const host = storageHostForFile();
beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-06-01T12:00:00Z'));
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const stored = (key: string) => localStorage.getItem(key);
const later = (ms: number) => vi.setSystemTime(Date.now() + ms);

/** A fresh service, as after a restart of the program. */
async function restarted(): Promise<AuthService> {
  const service = new AuthService();
  await service.initialize();
  return service;
}

async function setUp(pin: string): Promise<AuthService> {
  const service = await restarted();
  expect(await service.setupPin(pin)).toMatchObject({ success: true });
  return service;
}

/** A portfolio with one item of each kind, written under the session's key. */
async function storeSampleData(): Promise<Portfolio> {
  const now = new Date();
  const portfolio: Portfolio = {
    ...portfolioInput('Family office'),
    id: crypto.randomUUID(),
    isActive: true,
    isLocked: false,
    isImported: false,
    createdAt: now,
    updatedAt: now,
  };
  await databaseService.savePortfolio(portfolio);
  const dated = { createdAt: now, updatedAt: now };
  await databaseService.saveAsset({
    ...assetInput(portfolio.id, 'Brokerage', 1250.5),
    id: crypto.randomUUID(),
    ...dated,
  });
  await databaseService.saveLiability({
    ...liabilityInput(portfolio.id, 'Mortgage', 300_000),
    id: crypto.randomUUID(),
    ...dated,
  });
  await databaseService.saveIncome({
    ...incomeInput(portfolio.id, 'Salary', 90_000),
    id: crypto.randomUUID(),
    ...dated,
  });
  await databaseService.saveExpense({
    ...expenseInput(portfolio.id, 'Rent', 2_000),
    id: crypto.randomUUID(),
    ...dated,
  });
  return portfolio;
}

/** Every encrypted value of the sample, as the session's key reads it. */
async function readSampleData(id: string) {
  const [portfolio, assets, liabilities, incomes, expenses] = await Promise.all([
    databaseService.getPortfolio(id),
    databaseService.getAssets(id),
    databaseService.getLiabilities(id),
    databaseService.getIncomes(id),
    databaseService.getExpenses(id),
  ]);
  return {
    portfolio: portfolio?.name,
    assets: assets.map((a) => [a.description, a.notes, a.marketValue]),
    liabilities: liabilities.map((l) => [l.name, l.currentBalance, l.originalBalance]),
    incomes: incomes.map((i) => [i.name, i.amount]),
    expenses: expenses.map((e) => [e.name, e.amount]),
  };
}

const READABLE_SAMPLE = {
  portfolio: 'Family office',
  assets: [['Brokerage', 'note of Brokerage', 1250.5]],
  liabilities: [['Mortgage', 300_000, 300_000]],
  incomes: [['Salary', 90_000]],
  expenses: [['Rent', 2_000]],
};

describe('setupPin', () => {
  it('stores a keyed check of the PIN under the salt, with the state, length and version', async () => {
    const service = await setUp('135790');
    const salt = stored(STORAGE_KEYS.ENCRYPTION_SALT)!;

    expect(stored(STORAGE_KEYS.PIN_HASH)).toBe(await hashPin('135790', salt));
    expect(stored(STORAGE_KEYS.ENCRYPTION_STATE)).toBe(
      `{"isEncrypted":true,"version":1,"salt":"${salt}","migrationCompleted":true}`,
    );
    expect([stored(STORAGE_KEYS.PIN_LENGTH), stored(STORAGE_KEYS.DB_VERSION)]).toEqual(['6', '2']);
    expect(service.isAuthenticated()).toBe(true);
    expect(await (await restarted()).getState()).toMatchObject({ isPinSetup: true, isAuthenticated: false });
  });

  it('refuses a PIN that breaks the rules and stores nothing', async () => {
    const service = await restarted();
    expect(await service.setupPin('1234')).toEqual({ success: false, error: 'PIN cannot be a sequential number' });
    expect(localStorage.length).toBe(0);
  });

  it('leaves no PIN behind when a step before the last fails', async () => {
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (key === STORAGE_KEYS.DB_VERSION) throw new Error('quota exceeded');
      setItem.call(this, key, value);
    });
    const service = await restarted();

    expect(await service.setupPin('135790')).toEqual({ success: false, error: 'Failed to save PIN securely' });
    expect(await service.isPinSetup()).toBe(false);
    expect(stored(STORAGE_KEYS.PIN_HASH)).toBeNull();
  });
});

describe('verifyPin and the lock-out', () => {
  it('locks out after five wrong PINs, survives a restart and counts again afterwards', async () => {
    await setUp('135790');
    const service = await restarted();

    for (const attempt of [1, 2, 3, 4]) {
      expect(await service.verifyPin('864200')).toEqual({
        success: false,
        error: 'Incorrect PIN',
        failedAttempts: attempt,
      });
    }
    expect(await service.verifyPin('864200')).toEqual({
      success: false,
      error: 'Too many failed attempts. Try again in 30 seconds',
      isLockedOut: true,
      lockoutSecondsRemaining: 30,
      failedAttempts: 5,
    });

    later(10_000);
    const afterRestart = await restarted();
    expect(await afterRestart.verifyPin('135790')).toMatchObject({
      success: false,
      error: 'Too many failed attempts. Try again in 20 seconds',
      lockoutSecondsRemaining: 20,
      failedAttempts: 5,
    });

    later(20_000);
    expect(await afterRestart.verifyPin('864200')).toEqual({
      success: false,
      error: 'Incorrect PIN',
      failedAttempts: 1,
    });
    expect(await afterRestart.verifyPin('135790')).toMatchObject({
      success: true,
      encryptionKey: expect.stringMatching(/^[0-9a-f]{64}$/),
    });
    expect([stored(STORAGE_KEYS.FAILED_ATTEMPTS), stored(STORAGE_KEYS.LOCKOUT_START)]).toEqual([null, null]);
    expect(afterRestart.isAuthenticated()).toBe(true);
  });

  it('never locks out for longer than 30 s when the clock was set back', async () => {
    await setUp('135790');
    const service = await restarted();
    for (let i = 0; i < 5; i++) await service.verifyPin('864200');

    later(-2 * 86_400_000);
    expect(await service.getState()).toMatchObject({ isLockedOut: true, lockoutSecondsRemaining: 30 });
    later(30_000);
    expect(await service.verifyPin('135790')).toMatchObject({ success: true });
  });

  it.each([
    ['text', 'abc', 'soon'],
    ['non-finite numbers', 'Infinity', 'NaN'],
  ])('treats stored counters that are %s as none', async (_case, attempts, start) => {
    await setUp('135790');
    localStorage.setItem(STORAGE_KEYS.FAILED_ATTEMPTS, attempts);
    localStorage.setItem(STORAGE_KEYS.LOCKOUT_START, start);
    const service = await restarted();
    expect(await service.getState()).toMatchObject({
      isLockedOut: false,
      lockoutSecondsRemaining: 0,
      failedAttempts: 0,
    });
    expect(await service.verifyPin('864200')).toMatchObject({ error: 'Incorrect PIN', failedAttempts: 1 });
  });

  it('reports a missing PIN and a missing salt', async () => {
    expect(await (await restarted()).verifyPin('135790')).toEqual({ success: false, error: 'PIN not set up' });
    await setUp('135790');
    localStorage.removeItem(STORAGE_KEYS.ENCRYPTION_SALT);
    await execute('DELETE FROM lock_material');
    expect(await (await restarted()).verifyPin('135790')).toEqual({
      success: false,
      error: 'Encryption configuration error',
    });
  });
});

describe('changePin', () => {
  it('re-encrypts so that only the new PIN opens readable data', async () => {
    const service = await setUp('135790');
    const oldKey = await deriveKey('135790', stored(STORAGE_KEYS.ENCRYPTION_SALT)!);
    const sample = await storeSampleData();

    expect(await service.changePin('135790', '2468')).toMatchObject({ success: true });
    expect(stored(STORAGE_KEYS.PIN_LENGTH)).toBe('4');
    expect(stored(STORAGE_KEYS.BIOMETRIC_ENABLED)).toBe('false');

    const afterRestart = await restarted();
    expect(await afterRestart.verifyPin('135790')).toMatchObject({ success: false, error: 'Incorrect PIN' });
    expect(await afterRestart.verifyPin('2468')).toMatchObject({ success: true });
    expect(await readSampleData(sample.id)).toEqual(READABLE_SAMPLE);

    keySession.open(oldKey);
    const underOldKey = await readSampleData(sample.id);
    expect(underOldKey.assets[0]?.[2]).toBeNaN();
    expect(underOldKey.portfolio).not.toBe('Family office');
  });

  it('keeps the old PIN and unchanged data when the re-encryption fails part-way', async () => {
    const service = await setUp('135790');
    const sample = await storeSampleData();
    const before = { ...localStorage };
    await execute(
      "CREATE TRIGGER refuse_update BEFORE UPDATE ON liabilities BEGIN SELECT RAISE(ABORT, 'injected failure'); END",
    );

    expect(await service.changePin('135790', '2468')).toEqual({ success: false, error: 'Failed to change PIN' });
    expect({ ...localStorage }).toEqual(before);

    const afterRestart = await restarted();
    expect(await afterRestart.verifyPin('135790')).toMatchObject({ success: true });
    expect(await readSampleData(sample.id)).toEqual(READABLE_SAMPLE);
  });

  it('puts the data back under the old PIN when storing the new one fails', async () => {
    const service = await setUp('135790');
    const sample = await storeSampleData();
    const before = { ...localStorage };
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (key === STORAGE_KEYS.PIN_HASH) throw new Error('quota exceeded');
      setItem.call(this, key, value);
    });

    expect(await service.changePin('135790', '2468')).toEqual({ success: false, error: 'Failed to change PIN' });
    vi.restoreAllMocks();
    expect({ ...localStorage }).toEqual(before);
    expect(await readSampleData(sample.id)).toEqual(READABLE_SAMPLE);
    expect(await (await restarted()).verifyPin('135790')).toMatchObject({ success: true });
  });

  it.each([
    ['a wrong current PIN', '864200', '2468', { success: false, error: 'Incorrect PIN', failedAttempts: 1 }],
    [
      'a new PIN that breaks the rules',
      '135790',
      '1111',
      { success: false, error: 'PIN cannot be all the same digit' },
    ],
  ])('returns the refusal for %s and changes nothing', async (_case, current, next, result) => {
    const service = await setUp('135790');
    const check = stored(STORAGE_KEYS.PIN_HASH);
    expect(await service.changePin(current, next)).toEqual(result);
    expect(stored(STORAGE_KEYS.PIN_HASH)).toBe(check);
  });
});

describe('the key session', () => {
  /** Whether the cipher keeps an expanded schedule of the key (its first round keys are the key itself). */
  const scheduleKept = (key: string) =>
    keptBuffers().some((buffer) => Buffer.from(buffer).includes(Buffer.from(key, 'hex')));

  it('once closed decrypts nothing and keeps no key schedule; the PIN opens it again', async () => {
    const service = await setUp('135790');
    const key = keySession.current()!;
    const sample = await storeSampleData();
    expect(await readSampleData(sample.id)).toEqual(READABLE_SAMPLE);
    expect(scheduleKept(key)).toBe(true);

    keySession.close();
    expect(JSON.stringify(await readSampleData(sample.id))).not.toMatch(
      /Family office|Brokerage|Mortgage|Salary|Rent|1250\.5/,
    );
    expect(scheduleKept(key)).toBe(false);

    expect(await service.verifyPin('135790')).toMatchObject({ success: true });
    expect(keySession.current()).toBe(key);
    expect(await readSampleData(sample.id)).toEqual(READABLE_SAMPLE);
  });

  it("swaps to the new PIN's key on a PIN change and wipes the old key's schedule", async () => {
    const service = await setUp('135790');
    const oldKey = keySession.current()!;
    const sample = await storeSampleData();

    expect(await service.changePin('135790', '2468')).toMatchObject({ success: true });
    const newKey = await deriveKey('2468', stored(STORAGE_KEYS.ENCRYPTION_SALT)!);
    expect([keySession.current(), keySession.pinCheck()]).toEqual([newKey, stored(STORAGE_KEYS.PIN_HASH)]);
    expect(scheduleKept(oldKey)).toBe(false);
    expect(await readSampleData(sample.id)).toEqual(READABLE_SAMPLE);
  });

  it('is closed when the lock data is cleared', async () => {
    const service = await setUp('135790');
    const key = keySession.current()!;
    await storeSampleData();
    await service.clearAll();
    expect([keySession.current(), keySession.pinCheck()]).toEqual([null, null]);
    expect(scheduleKept(key)).toBe(false);
  });
});

describe('another copy of the program on the same data', () => {
  const DATA_TABLES = ['portfolios', 'assets', 'liabilities', 'incomes', 'expenses', 'lock_material'];
  async function everyRow() {
    const db = await getDatabase();
    return Promise.all(DATA_TABLES.map((table) => db.select(`SELECT * FROM ${table} ORDER BY rowid`)));
  }
  /** What another copy leaves in the database when it sets up or changes a PIN: its own PIN check. */
  const otherCopysCheck = 'c0ffee'.repeat(10) + 'c0ff';
  let asked: string[];
  let stopListening: () => void;
  beforeEach(() => {
    asked = [];
    stopListening = onKeyMaterialChanged((message) => asked.push(message));
  });
  afterEach(() => stopListening());

  // Guards against a write under a key that no longer opens the data: after a restart those values would be cipher text.
  it('refuses every write under the key once another copy changed the PIN, writes nothing and asks to unlock again', async () => {
    const service = await setUp('135790');
    const sample = await storeSampleData();
    // A single write stays one statement: the check travels inside it.
    const db = await getDatabase();
    await db.select("SELECT 'write starts' AS mark");
    await databaseService.savePortfolio({ ...sample, name: 'Family office' });
    const log = (await testEndpoint(host(), '/__test/log')) as { command: string; args: { query?: string } }[];
    const from = log.map((entry) => entry.args.query).lastIndexOf("SELECT 'write starts' AS mark");
    expect(log.slice(from + 1).filter((entry) => entry.command.startsWith('plugin:sql|'))).toHaveLength(1);

    await execute(`UPDATE lock_material SET value = '${otherCopysCheck}' WHERE key = 'ridgeward_pin_hash'`);
    const before = await everyRow();
    const now = new Date();
    const asset = { ...assetInput(sample.id, 'Savings', 10), id: crypto.randomUUID(), createdAt: now, updatedAt: now };
    const writes: [string, () => Promise<unknown>][] = [
      ['a portfolio', () => databaseService.savePortfolio({ ...sample, name: 'Renamed' })],
      ['an asset', () => databaseService.saveAsset(asset)],
      ['a bulk save', () => databaseService.saveAssetChanges({ created: [asset], updated: [], deletedIds: [] })],
      [
        'an import',
        () => databaseService.importPortfolioBundle({ ...sample, id: crypto.randomUUID() }, [], [], [], []),
      ],
    ];
    for (const [what, write] of writes) await expect(write(), what).rejects.toThrow(KEY_MATERIAL_CHANGED);
    expect(await service.changePin('135790', '2468')).toEqual({ success: false, error: KEY_MATERIAL_CHANGED });

    expect(await everyRow()).toEqual(before);
    expect(stored(STORAGE_KEYS.FAILED_ATTEMPTS)).toBeNull();
    expect(asked).toEqual(Array(writes.length + 1).fill(KEY_MATERIAL_CHANGED));
  });

  // Guards against a second set-up replacing the first one's salt and PIN check.
  it('turns a set-up that finds a PIN stored by another copy into a request to unlock with it, writing nothing', async () => {
    const service = await restarted();
    expect(await service.getState()).toMatchObject({ isPinSetup: false });
    await execute(
      `INSERT INTO lock_material (key, value) VALUES ('ridgeward_pin_hash', '${otherCopysCheck}'), ('ridgeward_encryption_salt', 'AAECAwQFBgcICQoLDA0ODw==')`,
    );
    const before = await everyRow();

    expect(await service.setupPin('135790')).toEqual({ success: false, error: PIN_SET_ELSEWHERE });
    expect(await everyRow()).toEqual(before);
    expect(stored(STORAGE_KEYS.PIN_HASH)).toBeNull();
    expect(service.isAuthenticated()).toBe(false);
    expect(asked).toEqual([PIN_SET_ELSEWHERE]);
  });
});

/** Local storage as the web view may have left it on disk when the program died. */
const LOCK_KEYS = Object.values(STORAGE_KEYS);
const snapshot = (): Record<string, string> => Object.fromEntries(Object.entries(localStorage));
function keepOnly(snapshot: Record<string, string>) {
  for (const key of LOCK_KEYS) {
    if (key in snapshot) localStorage.setItem(key, snapshot[key]!);
    else localStorage.removeItem(key);
  }
}

describe('lock data that local storage lost', () => {
  // Guards against a crash between the database commit and the local-storage writes locking the user out.
  it.each([
    ['every lock value lost after the set-up', 'set-up'],
    ['the values from before a change kept', 'change'],
    ['only the new salt of a change written', 'salt only'],
  ])('is repaired from the database at the next start: %s', async (_case, moment) => {
    const service = await restarted();
    const before = snapshot();
    expect(await service.setupPin('135790')).toMatchObject({ success: true });
    const sample = await storeSampleData();
    const afterSetup = snapshot();
    let pin = '135790';
    if (moment !== 'set-up') {
      expect(await service.changePin('135790', '2468')).toMatchObject({ success: true });
      pin = '2468';
    }
    if (moment === 'set-up') keepOnly(before);
    if (moment === 'change') keepOnly(afterSetup);
    if (moment === 'salt only')
      keepOnly({ ...afterSetup, [STORAGE_KEYS.ENCRYPTION_SALT]: stored(STORAGE_KEYS.ENCRYPTION_SALT)! });
    keySession.close();

    const afterRestart = await restarted();
    expect(await afterRestart.getState()).toMatchObject({ isPinSetup: true });
    expect(stored(STORAGE_KEYS.PIN_LENGTH)).toBe(String(pin.length));
    if (pin !== '135790')
      expect(await afterRestart.verifyPin('135790')).toMatchObject({ success: false, error: 'Incorrect PIN' });
    expect(await afterRestart.verifyPin(pin)).toMatchObject({ success: true });
    expect(await readSampleData(sample.id)).toEqual(READABLE_SAMPLE);
  });

  // Guards against a failed change whose undo also fails leaving both PINs refused.
  it('keeps the old PIN working when the change and its clean-up both meet a full disk', async () => {
    const service = await setUp('135790');
    const sample = await storeSampleData();
    const setItem = Storage.prototype.setItem;
    let full = false;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key: string, value: string) {
      if (key === STORAGE_KEYS.PIN_HASH && !full) {
        full = true;
        void execute(
          "CREATE TRIGGER disk_full BEFORE UPDATE ON assets BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END",
        );
      }
      if (full) throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      setItem.call(this, key, value);
    });

    expect(await service.changePin('135790', '2468')).toEqual({ success: false, error: 'Failed to change PIN' });
    vi.restoreAllMocks();
    keySession.close();

    const afterRestart = await restarted();
    expect(await afterRestart.verifyPin('2468')).toMatchObject({ success: false, error: 'Incorrect PIN' });
    expect(await afterRestart.verifyPin('135790')).toMatchObject({ success: true });
    expect(await readSampleData(sample.id)).toEqual(READABLE_SAMPLE);
  });

  // Guards against an interrupted first set-up over plain rows losing the rows it had encrypted.
  it('leaves rows stored before any PIN plain when the set-up fails part-way, so a retry loses none', async () => {
    const sample = await storeSampleData();
    await execute(
      "CREATE TRIGGER refuse_update BEFORE UPDATE ON expenses BEGIN SELECT RAISE(ABORT, 'injected failure'); END",
    );
    const service = await restarted();
    expect(await service.setupPin('135790')).toEqual({ success: false, error: 'Failed to save PIN securely' });
    expect(await service.getState()).toMatchObject({ isPinSetup: false });

    await execute('DROP TRIGGER refuse_update');
    expect(await (await restarted()).setupPin('2468')).toMatchObject({ success: true });
    const afterRestart = await restarted();
    expect(await afterRestart.verifyPin('2468')).toMatchObject({ success: true });
    expect(await readSampleData(sample.id)).toEqual(READABLE_SAMPLE);
  });
});

describe('changePin over values that do not decrypt', () => {
  it.each([
    [
      1,
      'PIN not changed: 1 stored value could not be read with your current PIN. Your data and your current PIN are unchanged.',
    ],
    [
      2,
      'PIN not changed: 2 stored values could not be read with your current PIN. Your data and your current PIN are unchanged.',
    ],
  ])('changes nothing and counts %i of them', async (count, message) => {
    const service = await setUp('135790');
    await storeSampleData();
    const foreign = await encryptValue('written under another key', 'a1'.repeat(32));
    await execute(`UPDATE assets SET notes = '${foreign}'`);
    if (count === 2) await execute(`UPDATE expenses SET description = '${foreign}'`);
    const before = { ...localStorage };

    expect(await service.changePin('135790', '2468')).toEqual({ success: false, error: message });
    expect({ ...localStorage }).toEqual(before);
    expect(await (await restarted()).verifyPin('135790')).toMatchObject({ success: true });
  });
});

describe('getPinLength', () => {
  it.each([
    [null, 6],
    ['4', 4],
    ['5', 5],
    ['7', 6],
    ['3', 6],
    ['4.5', 6],
    ['four', 6],
  ])('with %j stored gives %j', async (text, length) => {
    if (text !== null) localStorage.setItem(STORAGE_KEYS.PIN_LENGTH, text);
    expect(await getPinLength()).toBe(length);
  });
});

describe('isDatabaseCompatible', () => {
  it.each([
    [false, null, true],
    [false, '1', true],
    [true, null, false],
    [true, '1', false],
    [true, 'two', false],
    [true, '2', true],
  ])('with a PIN %j and version %j gives %j', async (pin, version, compatible) => {
    if (pin) localStorage.setItem(STORAGE_KEYS.PIN_HASH, 'f'.repeat(64));
    if (version !== null) localStorage.setItem(STORAGE_KEYS.DB_VERSION, version);
    expect(await isDatabaseCompatible()).toBe(compatible);
  });
});

describe('resetAppData', () => {
  it('keeps the lock data when a database file cannot be deleted for another reason than being absent', async () => {
    await setUp('135790');
    const blocker = join(host().appData, 'ridgeward.db-journal');
    mkdirSync(blocker);
    writeFileSync(join(blocker, 'inside'), 'x');

    expect(await resetAppData()).toBe(false);
    expect(existsSync(join(host().appData, 'ridgeward.db'))).toBe(true);
    expect(stored(STORAGE_KEYS.PIN_HASH)).not.toBeNull();
    expect(stored(STORAGE_KEYS.ENCRYPTION_SALT)).not.toBeNull();

    rmSync(blocker, { recursive: true });
    expect(await resetAppData()).toBe(true);
    expect(localStorage.length).toBe(0);
    expect(existsSync(join(host().appData, 'ridgeward.db'))).toBe(false);
    expect(await (await restarted()).getState()).toMatchObject({ isPinSetup: false });
  });

  it('succeeds when there is no database file at all', async () => {
    await setUp('135790');
    await resetAppData();
    expect(await resetAppData()).toBe(true);
  });
});
