// Runs inside Chromium or the real window for lock.bench.mjs: fills the
// database with plain items through the real bridge and SQL service, then
// times the lock service's PIN set-up (which encrypts them), verification
// and change.

import { configureBridge } from '../ui/services/bridge';
import { decryptValue, deriveKey, encryptValue, generateSalt, keySession } from '../ui/services/crypto';
import { ENCRYPTED_FIELDS } from '../ui/services/crypto/encryptedFields';
import { closeDatabase, databaseService, getDatabase } from '../ui/services/database';
import { AuthService } from '../ui/services/lock';
import { benchPortfolio } from './benchPortfolio';

async function time(work: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  const outcome = await work();
  const elapsed = performance.now() - start;
  if (typeof outcome === 'object' && outcome !== null && 'success' in outcome && outcome.success !== true) {
    throw new Error(`lock operation failed: ${String((outcome as { error?: unknown }).error)}`);
  }
  return elapsed;
}

/** One portfolio with the given number of items, a quarter of each kind. */
async function fill(items: number): Promise<void> {
  const { portfolio, assets, liabilities, incomes, expenses } = benchPortfolio(
    items,
    'Bench portfolio',
    Math.floor(items / 4),
  );
  await databaseService.initialize();
  await databaseService.importPortfolioBundle(portfolio, assets, liabilities, incomes, expenses);
}

/** The stored values a PIN set-up or change ciphers: every filled encrypted column. */
async function storedValues(): Promise<number> {
  const db = await getDatabase();
  let values = 0;
  for (const [table, columns] of Object.entries(ENCRYPTED_FIELDS)) {
    const filled = columns.map((column) => `(${column} IS NOT NULL)`).join(' + ');
    const [row] = await db.select<{ n: number | null }>(`SELECT SUM(${filled}) AS n FROM ${table}`);
    values += row?.n ?? 0;
  }
  return values;
}

/** An empty database and no lock data, as at the first start. */
async function reset(): Promise<void> {
  localStorage.clear();
  await closeDatabase();
  keySession.close();
  const db = await getDatabase();
  for (const table of [
    'assets',
    'liabilities',
    'incomes',
    'expenses',
    'portfolios',
    'migration_metadata',
    'lock_material',
  ]) {
    await db.execute(`DROP TABLE IF EXISTS ${table}`);
  }
}

/**
 * The floor of a flow over `values` stored values: its key derivations and
 * the cipher work on every value in memory, with no database at all.
 */
async function floorMs(derivations: number, values: number, decrypt: boolean): Promise<number> {
  const start = performance.now();
  let key = '';
  for (let i = 0; i < derivations; i++) key = await deriveKey('135790', generateSalt());
  const texts = Array.from({ length: values }, (_, i) => String(1000 + i));
  const encrypted = await Promise.all(texts.map((text) => encryptValue(text, key)));
  if (decrypt) await Promise.all(encrypted.map((text) => decryptValue(text, key)));
  return performance.now() - start;
}

type Flow = 'setup' | 'change';

const bench = {
  /** One timed first set-up over plain items, or one PIN change over encrypted ones; then its floor. */
  async pair(origin: string, token: string, flow: Flow, items: number) {
    configureBridge(origin, { 'X-Ridgeward-Token': token });
    return bench.pairHere(flow, items);
  },

  /** As pair(), on the host the page came from (the real window). */
  async pairHere(flow: Flow, items: number) {
    await reset();
    await fill(items);
    const values = await storedValues();
    const service = new AuthService();
    await service.initialize();
    let ours: number;
    if (flow === 'setup') {
      ours = await time(() => service.setupPin('135790'));
    } else {
      await time(() => service.setupPin('135790'));
      ours = await time(() => service.changePin('135790', '2468'));
    }
    // Set-up: one derivation, encrypt every value. Change: two derivations
    // (the current PIN's and the new one's), decrypt and encrypt every value.
    const floor = flow === 'setup' ? await floorMs(1, values, false) : await floorMs(2, values, true);
    return { ours, floor };
  },

  async run(origin: string, token: string, items: number) {
    configureBridge(origin, { 'X-Ridgeward-Token': token });
    localStorage.clear();
    await fill(items);
    const service = new AuthService();
    await service.initialize();
    const setupMs = await time(() => service.setupPin('135790'));
    const verifyMs = await time(() => new AuthService().verifyPin('135790'));
    const changeMs = await time(() => service.changePin('135790', '2468'));
    return { setupMs, verifyMs, changeMs };
  },
};

declare global {
  interface Window {
    lockBench?: typeof bench;
  }
}

window.lockBench = bench;
