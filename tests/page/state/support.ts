// Shared set-up of the tests that store anything: one ridgeward-devhost per
// test file, a fresh database file before each test, and small record builders.

import { rmSync } from 'node:fs';
import { join } from 'node:path';

import { afterAll, beforeAll, beforeEach } from 'vitest';

import { keySession } from '../../../ui/services/crypto';
import { closeDatabase, databaseService, exchangeRateCache, getDatabase } from '../../../ui/services/database';
import type { Asset, CreatePortfolioInput, Expense, Income, Liability, Portfolio } from '../../../ui/shared/domain';
import { initializeExchangeRateStorage } from '../../../ui/shared/rates';
import { getStore, initializeStore, installStoreExchangeRates } from '../../../ui/shared/store';
import { startDevhost, testEndpoint, type Devhost } from '../devhost';

const DATABASE_FILES = ['ridgeward.db', 'ridgeward.db-journal', 'ridgeward.db-wal', 'ridgeward.db-shm'];

/** Closes the connection, deletes the database file and sets up an empty schema without a key. */
export async function freshDatabase(host: Devhost): Promise<void> {
  await closeDatabase();
  keySession.close();
  for (const name of DATABASE_FILES) rmSync(join(host.appData, name), { force: true, recursive: true });
  await databaseService.initialize();
}

/**
 * Starts one devhost for the calling test file and gives every test a fresh
 * database; the connection and the host close after the file. The host exists
 * only once the file runs, hence the getter.
 */
export function storageHostForFile(): () => Devhost {
  let host: Devhost | undefined;
  beforeAll(async () => {
    host = await startDevhost();
  });
  afterAll(async () => {
    await closeDatabase();
    await host?.stop();
  });
  beforeEach(() => freshDatabase(running()));
  function running(): Devhost {
    if (!host) throw new Error('The test host has not started');
    return host;
  }
  return running;
}

/**
 * storageHostForFile with the portfolio store over the real database: before
 * each test the store holds no portfolio and the rate cache's rates (none in
 * a fresh database), as after a first start.
 */
export function storeHostForFile(): () => Devhost {
  const host = storageHostForFile();
  beforeAll(() => {
    initializeStore(databaseService);
  });
  beforeEach(async () => {
    emptyStore();
    installStoreExchangeRates({});
    await initializeExchangeRateStorage(exchangeRateCache);
  });
  return host;
}

/** The store as before any portfolio was read: no portfolio, no records, nothing loading, no error. */
function emptyStore(): void {
  getStore().setState({
    portfolios: [],
    currentPortfolio: null,
    assets: [],
    liabilities: [],
    incomes: [],
    expenses: [],
    computedSummary: null,
    isLoading: false,
    error: null,
  });
}

/** Creates a portfolio through the store and makes it the current one, as the switcher does. */
export async function selectNewPortfolio(
  name: string,
  baseCurrency: CreatePortfolioInput['baseCurrency'] = 'USD',
): Promise<Portfolio> {
  const store = getStore().getState();
  const portfolio = await store.createPortfolio(portfolioInput(name, baseCurrency));
  await store.selectPortfolio(portfolio.id);
  return portfolio;
}

/**
 * Sends a statement of its own to mark the host's command log; sqlSentSince
 * gives the SQL sent after it. (The log keeps only the latest commands, so a
 * count of entries is no place to start from.)
 */
export async function sqlLogMark(): Promise<string> {
  const mark = `SELECT '${crypto.randomUUID()}' AS mark`;
  await (await getDatabase()).select(mark);
  return mark;
}

/** The SQL texts (cut to the log's length) sent after `mark`, in order. */
export async function sqlSentSince(host: Devhost, mark: string): Promise<string[]> {
  const log = (await testEndpoint(host, '/__test/log')) as { command: string; args: { query?: string } }[];
  const queries = log.flatMap((entry) =>
    entry.command.startsWith('plugin:sql|') && entry.args.query ? [entry.args.query] : [],
  );
  const at = queries.lastIndexOf(mark);
  if (at < 0) throw new Error('the mark has left the command log');
  return queries.slice(at + 1);
}

/** Runs one statement on the real database, e.g. to plant a failing trigger. */
export async function execute(query: string): Promise<void> {
  await (await getDatabase()).execute(query);
}

export function portfolioInput(
  name: string,
  baseCurrency: CreatePortfolioInput['baseCurrency'] = 'USD',
): CreatePortfolioInput {
  return { name, baseCurrency, asOfDate: new Date('2026-01-01T00:00:00Z') };
}

type New<T> = Omit<T, 'id' | 'createdAt' | 'updatedAt'>;

export function assetInput(
  portfolioId: string,
  description: string,
  marketValue: number,
  currency: Asset['currency'] = 'USD',
): New<Asset> {
  return {
    portfolioId,
    description,
    category: 'CASH',
    liquidity: 'LIQUID',
    marketValue,
    currency,
    notes: `note of ${description}`,
  };
}

export function liabilityInput(portfolioId: string, name: string, currentBalance: number): New<Liability> {
  return {
    portfolioId,
    name,
    category: 'LOANS',
    currentBalance,
    originalBalance: currentBalance,
    currency: 'USD',
    interestType: 'FIXED',
  };
}

export function incomeInput(portfolioId: string, name: string, amount: number): New<Income> {
  return { portfolioId, name, category: 'SALARY', amount, currency: 'USD', frequency: 'ANNUAL', isTaxable: true };
}

export function expenseInput(portfolioId: string, name: string, amount: number): New<Expense> {
  return {
    portfolioId,
    name,
    category: 'HOUSING',
    amount,
    currency: 'USD',
    frequency: 'MONTHLY',
    isDiscretionary: false,
    isDeductible: false,
  };
}
