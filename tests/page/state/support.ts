// Shared set-up of the state and lock tests: one ridgeward-devhost per test
// file, a fresh database file before each test, and small record builders.

import { rmSync } from 'node:fs';
import { join } from 'node:path';

import { closeDatabase, databaseService, getDatabase, setEncryptionKey } from '../../../ui/services/database';
import type { Asset, CreatePortfolioInput, Expense, Income, Liability } from '../../../ui/shared/domain';
import type { Devhost } from '../devhost';

const DATABASE_FILES = ['ridgeward.db', 'ridgeward.db-journal', 'ridgeward.db-wal', 'ridgeward.db-shm'];

/** Closes the connection, deletes the database file and sets up an empty schema without a key. */
export async function freshDatabase(host: Devhost): Promise<void> {
  await closeDatabase();
  setEncryptionKey(null);
  for (const name of DATABASE_FILES) rmSync(join(host.appData, name), { force: true, recursive: true });
  await databaseService.initialize();
}

/** Runs one statement on the real database, e.g. to plant a failing trigger. */
export async function execute(query: string): Promise<void> {
  await (await getDatabase()).execute(query);
}

export function portfolioInput(name: string, baseCurrency: CreatePortfolioInput['baseCurrency'] = 'USD'): CreatePortfolioInput {
  return { name, baseCurrency, asOfDate: new Date('2026-01-01T00:00:00Z') };
}

type New<T> = Omit<T, 'id' | 'createdAt' | 'updatedAt'>;

export function assetInput(portfolioId: string, description: string, marketValue: number, currency: Asset['currency'] = 'USD'): New<Asset> {
  return { portfolioId, description, category: 'CASH', liquidity: 'LIQUID', marketValue, currency, notes: `note of ${description}` };
}

export function liabilityInput(portfolioId: string, name: string, currentBalance: number): New<Liability> {
  return { portfolioId, name, category: 'LOANS', currentBalance, originalBalance: currentBalance, currency: 'USD', interestType: 'FIXED' };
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
