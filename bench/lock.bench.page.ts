// Runs inside Chromium or the real window for lock.bench.mjs: fills the
// database with plain items through the real bridge and SQL service, then
// times the lock service's PIN set-up (which encrypts them), verification
// and change.

import { configureBridge } from '../ui/services/bridge';
import { decryptValue, deriveKey, encryptValue, generateSalt } from '../ui/services/crypto';
import { closeDatabase, databaseService, getDatabase } from '../ui/services/database';
import { AuthService } from '../ui/services/lock';
import type { Asset, Expense, Income, Liability } from '../ui/shared/domain';
import { portfolio as portfolioRecord } from '../ui/shared/analytics/__fixtures__/records';

const now = new Date('2026-03-01T09:30:15.123Z');
const portfolioId = crypto.randomUUID();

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
  const dated = { portfolioId, currency: 'USD' as const, notes: 'Kept for the long run', createdAt: now, updatedAt: now };
  const quarter = Math.floor(items / 4);
  const portfolio = portfolioRecord({ id: portfolioId, name: 'Bench portfolio', asOfDate: now, createdAt: now, updatedAt: now });
  const many = <T>(count: number, make: (i: number) => T) => Array.from({ length: count }, (_, i) => make(i));
  const assets = many<Asset>(items - 3 * quarter, (i) => ({
    ...dated,
    id: crypto.randomUUID(),
    description: `Holding ${i}`,
    category: 'STOCKS',
    liquidity: 'LIQUID',
    cost: 1000 + i,
    marketValue: 2000 + i,
  }));
  const liabilities = many<Liability>(quarter, (i) => ({
    ...dated,
    id: crypto.randomUUID(),
    name: `Loan ${i}`,
    category: 'LOANS',
    currentBalance: 500 + i,
    originalBalance: 900 + i,
    interestType: 'FIXED',
  }));
  const incomes = many<Income>(quarter, (i) => ({
    ...dated,
    id: crypto.randomUUID(),
    name: `Income ${i}`,
    category: 'SALARY',
    amount: 100 + i,
    frequency: 'MONTHLY',
    isTaxable: true,
  }));
  const expenses = many<Expense>(quarter, (i) => ({
    ...dated,
    id: crypto.randomUUID(),
    name: `Expense ${i}`,
    category: 'FOOD',
    amount: 10 + i,
    frequency: 'MONTHLY',
    isDiscretionary: false,
    isDeductible: false,
  }));
  await databaseService.initialize();
  await databaseService.importPortfolioBundle(portfolio, assets, liabilities, incomes, expenses);
}

/** An empty database and no lock data, as at the first start. */
async function reset(): Promise<void> {
  localStorage.clear();
  await closeDatabase();
  const db = await getDatabase();
  for (const table of ['assets', 'liabilities', 'incomes', 'expenses', 'portfolios', 'migration_metadata', 'lock_material']) {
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

/** Stored encrypted values per item of fill(): description, notes and the amounts. */
const VALUES_PER_ITEM = 4;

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
    const floor = flow === 'setup' ? await floorMs(1, items * VALUES_PER_ITEM, false) : await floorMs(2, items * VALUES_PER_ITEM, true);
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
