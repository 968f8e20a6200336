// A stored value that does not decrypt (damaged, or under other key material)
// reads as unreadable, never as 0, and no save writes over it: every record
// kind on every path that saves a record again (ridgeward-devhost).
// Regression: it read as 0, and renaming the record stored an encrypted 0
// over the original value.

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { encryptValue, keySession } from '../../../ui/services/crypto';
import { databaseService } from '../../../ui/services/database';
import type { Asset, Expense, Income, Liability, Portfolio } from '../../../ui/shared/domain';
import { getStore } from '../../../ui/shared/store';
import { storeHostForFile } from '../state/support';
import {
  KEY,
  OTHER_KEY,
  rawExecute,
  rawRows,
  sampleAsset,
  sampleExpense,
  sampleIncome,
  sampleLiability,
  samplePortfolio,
  saveSampleRecords,
} from './fixtures';

storeHostForFile();
beforeEach(async () => {
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  keySession.open(KEY);
  await saveSampleRecords();
});
afterEach(() => vi.restoreAllMocks());

const portfolioId = samplePortfolio().id;

interface Kind<T> {
  table: string;
  id: string;
  /** The column made unreadable, and the record field it fills. */
  column: string;
  field: keyof T & string;
  read: () => Promise<T>;
  /** Saves the record as its dialog does, and as the bulk grid does (portfolios have none). */
  dialog: (record: T) => Promise<unknown>;
  grid?: (record: T) => Promise<unknown>;
  rename: (record: T) => T;
}

type AnyRecord = { unreadable?: Record<string, string> } & Record<string, unknown>;

/** One table row over every record kind. */
const kindOf = <T>(kind: Kind<T>) => kind as unknown as Kind<AnyRecord>;

const first = <T>(records: T[]): T => records[0]!;

const KINDS = [
  kindOf<Asset>({
    table: 'assets',
    id: sampleAsset().id,
    column: 'market_value',
    field: 'marketValue',
    read: async () => first(await databaseService.getAssets(portfolioId)),
    dialog: (asset) => databaseService.saveAsset(asset),
    grid: (asset) => databaseService.saveAssetChanges({ created: [], updated: [asset], deletedIds: [] }),
    rename: (asset) => ({ ...asset, description: 'Renamed' }),
  }),
  kindOf<Liability>({
    table: 'liabilities',
    id: sampleLiability().id,
    column: 'current_balance',
    field: 'currentBalance',
    read: async () => first(await databaseService.getLiabilities(portfolioId)),
    dialog: (liability) => databaseService.saveLiability(liability),
    grid: (liability) => databaseService.saveLiabilityChanges({ created: [], updated: [liability], deletedIds: [] }),
    rename: (liability) => ({ ...liability, name: 'Renamed' }),
  }),
  kindOf<Income>({
    table: 'incomes',
    id: sampleIncome().id,
    column: 'amount',
    field: 'amount',
    read: async () => first(await databaseService.getIncomes(portfolioId)),
    dialog: (income) => databaseService.saveIncome(income),
    grid: (income) => databaseService.saveIncomeChanges({ created: [], updated: [income], deletedIds: [] }),
    rename: (income) => ({ ...income, name: 'Renamed' }),
  }),
  kindOf<Expense>({
    table: 'expenses',
    id: sampleExpense().id,
    column: 'notes',
    field: 'notes',
    read: async () => first(await databaseService.getExpenses(portfolioId)),
    dialog: (expense) => databaseService.saveExpense(expense),
    grid: (expense) => databaseService.saveExpenseChanges({ created: [], updated: [expense], deletedIds: [] }),
    rename: (expense) => ({ ...expense, name: 'Renamed' }),
  }),
  kindOf<Portfolio>({
    table: 'portfolios',
    id: portfolioId,
    column: 'description',
    field: 'description',
    read: async () => (await databaseService.getPortfolio(portfolioId))!,
    dialog: (portfolio) => databaseService.savePortfolio(portfolio),
    rename: (portfolio) => ({ ...portfolio, name: 'Renamed' }),
  }),
];

/** Stores the column's value under other key material, as another copy of the program would have. */
async function plantUnreadable(kind: Kind<AnyRecord>): Promise<string> {
  const stored = await encryptValue('123', OTHER_KEY);
  await rawExecute(`UPDATE ${kind.table} SET ${kind.column} = $1 WHERE id = $2`, [stored, kind.id]);
  return stored;
}

async function storedValue(kind: Kind<AnyRecord>, id = kind.id): Promise<unknown> {
  const [row] = await rawRows(kind.table, `WHERE id = '${id}'`);
  return row?.[kind.column];
}

const cases = KINDS.flatMap((kind) =>
  (['dialog', 'grid'] as const)
    .filter((path) => kind[path])
    .map((path) => [`${kind.table}.${kind.column}`, path, kind] as const),
);

describe('a value that does not decrypt', () => {
  it.each(cases)(
    'in %s reads as unreadable and stays as stored through a save by the %s',
    async (_name, path, kind) => {
      const stored = await plantUnreadable(kind);
      const record = await kind.read();
      expect(record.unreadable).toEqual({ [kind.column]: stored });
      const value = record[kind.field];
      if (typeof value === 'number') expect(value).toBeNaN();
      else expect(value).toBe(stored);

      await kind[path]!(kind.rename(record));

      expect(await storedValue(kind)).toBe(stored);
      expect((await kind.read()).unreadable).toEqual({ [kind.column]: stored });
    },
  );

  it.each([
    ['a finite amount', 'assets', 2500, 2500],
    ['another text', 'expenses', 'New note', 'New note'],
  ] as const)('is replaced by %s typed in its place', async (_case, table, typed, readBack) => {
    const kind = KINDS.find((candidate) => candidate.table === table)!;
    const stored = await plantUnreadable(kind);
    await kind.dialog({ ...(await kind.read()), [kind.field]: typed });
    expect(await storedValue(kind)).not.toBe(stored);
    const reread = await kind.read();
    expect(reread[kind.field]).toBe(readBack);
    expect(reread.unreadable).toBeUndefined();
  });

  it('stays as stored in a duplicate of its portfolio', async () => {
    const kind = KINDS[0]!;
    const stored = await plantUnreadable(kind);
    await getStore().getState().loadPortfolios();
    const copy = await getStore().getState().duplicatePortfolio(portfolioId, 'Copy');
    const [copied] = await databaseService.getAssets(copy.id);
    expect(copied?.unreadable).toEqual({ market_value: stored });
    expect(await storedValue(kind, copied!.id)).toBe(stored);
  });
});
