// The portfolio repository over the portfolio and item tables. Every
// operation reads the key session's key when it starts: with a key, the listed
// columns are encrypted on write and decrypted on read; without one, rows
// pass through as stored. Item lists once read are kept (decryptedLists.ts)
// until a write touches them or the key changes, and read in slices that
// leave the page free to paint. Database failures reach the caller unchanged.

import type { Asset, Expense, Income, Liability, Portfolio, UnreadableValues } from '../../shared/domain';
import { itemComparator } from '../../shared/domain/itemOrder';
import { logger } from '../../shared/logger';
import type { ItemChanges, StoredChanges, StoreRepository } from '../../shared/storage';
import type { EncryptionKey } from '../crypto/config';
import { encryptedColumnsOf } from '../crypto/encryptedFields';
import { decryptRecords, encryptRecords } from '../crypto/encryptedRecord';
import { keySession } from '../crypto/keySession';
import { selectCompact } from './compactSelect';
import { getDatabase, inTransaction, type Connection } from './connection';
import { finishInterruptedMove } from './databaseFile';
import {
  decryptedListsGeneration,
  keepList,
  keptList,
  readTicket,
  ticketHolds,
  touchItems,
  touchPortfolio,
  whileTouching,
  type ItemTable,
  type ReadTicket,
} from './decryptedLists';
import { assertActiveKeyMaterial, executeUnderKey, keyedWrite, type KeyedStatement } from './keyGuard';
import { initializeDatabase } from './migrations';
import type { AssetRow, ExpenseRow, IncomeRow, LiabilityRow, PortfolioRow } from './rows';
import {
  assetToRow,
  expenseToRow,
  incomeToRow,
  liabilityToRow,
  portfolioToRow,
  rowToAsset,
  rowToExpense,
  rowToIncome,
  rowToLiability,
  rowToPortfolio,
} from './rowMapping';
import { REQUIRED_COLUMNS, type PortfolioDataTable } from './schema';
import { slicePacer, sortInSlices } from './slices';
import {
  ASSET_COLUMNS,
  EXPENSE_COLUMNS,
  INCOME_COLUMNS,
  LIABILITY_COLUMNS,
  PORTFOLIO_COLUMNS,
  deleteByIdStatements,
  insertStatements,
  type InsertVerb,
  REPLACE_ASSET,
  REPLACE_EXPENSE,
  REPLACE_INCOME,
  REPLACE_LIABILITY,
  UPSERT_PORTFOLIO,
  valuesOf,
  type BatchStatement,
} from './statements';

/** The store's repository, with the start-up's schema set-up. */
export interface DatabaseService extends StoreRepository {
  /**
   * Finishes a move of a damaged file that was cut short, then the schema
   * set-up and migrations without a key; awaited at start-up before any other use.
   */
  initialize(): Promise<void>;
}

/** What the item sort and the read need of a row. */
type ItemRow = { id: string; portfolio_id: string; category: string; description: string };

interface ItemKind<R extends ItemRow, T> {
  table: ItemTable;
  toRow: (record: T) => R;
  fromRow: (row: R) => T;
  columns: readonly (keyof R & string)[];
  replace: KeyedStatement;
}

const ASSETS: ItemKind<AssetRow, Asset> = {
  table: 'assets',
  toRow: assetToRow,
  fromRow: rowToAsset,
  columns: ASSET_COLUMNS,
  replace: REPLACE_ASSET,
};
const LIABILITIES: ItemKind<LiabilityRow, Liability> = {
  table: 'liabilities',
  toRow: liabilityToRow,
  fromRow: rowToLiability,
  columns: LIABILITY_COLUMNS,
  replace: REPLACE_LIABILITY,
};
const INCOMES: ItemKind<IncomeRow, Income> = {
  table: 'incomes',
  toRow: incomeToRow,
  fromRow: rowToIncome,
  columns: INCOME_COLUMNS,
  replace: REPLACE_INCOME,
};
const EXPENSES: ItemKind<ExpenseRow, Expense> = {
  table: 'expenses',
  toRow: expenseToRow,
  fromRow: rowToExpense,
  columns: EXPENSE_COLUMNS,
  replace: REPLACE_EXPENSE,
};

/**
 * Rows per page of a list read: about a megabyte of packed assets, which is
 * decrypted while the next pages are on their way.
 */
const ITEM_PAGE_ROWS = 2000;

const READ_AHEAD_ATTEMPTS = 3;

/**
 * The unreadable values (with their stored texts) carried from a row to its
 * record or back; the mapping between the two knows only the columns.
 */
function withUnreadable<T extends object>(target: T, source: object): T {
  const { unreadable } = source as { unreadable?: UnreadableValues };
  return unreadable ? { ...target, unreadable } : target;
}

function toRowOf<R extends ItemRow, T extends object>(kind: ItemKind<R, T>, record: T): R {
  return withUnreadable(kind.toRow(record), record);
}

function fromRowOf<R extends ItemRow, T extends object>(kind: ItemKind<R, T>, row: R): T {
  return withUnreadable(kind.fromRow(row), row);
}

/** A row replaced while its list was read in pages arrives again under its new rowid; the later one counts. */
function withoutReplacedRows<R extends ItemRow>(rows: R[]): R[] {
  const lastAt = new Map<string, number>();
  rows.forEach((row, index) => lastAt.set(row.id, index));
  return lastAt.size === rows.length ? rows : rows.filter((row, index) => lastAt.get(row.id) === index);
}

/**
 * The rows in item order, category by category in the order of their codes,
 * each category's rows sorted by description in slices: a comparison then
 * looks at one category's rows only, and fewer of them are needed.
 */
async function inItemOrder<R extends ItemRow>(rows: readonly R[], pace: () => Promise<void>): Promise<R[]> {
  const byCategory = new Map<string, R[]>();
  for (const row of rows) {
    const group = byCategory.get(String(row.category));
    if (group) group.push(row);
    else byCategory.set(String(row.category), [row]);
  }
  const groups = [...byCategory.values()];
  // Each group's first row stands for its category, which no other group shares.
  const firstRows = groups.map((group) => group[0]!);
  const categoryOrder = itemComparator(firstRows, (row) => row.description);
  groups.sort((a, b) => categoryOrder(a[0]!, b[0]!));
  const sorted: R[] = [];
  for (const group of groups) {
    for (const row of await sortInSlices(
      group,
      itemComparator(group, (row) => row.description),
      pace,
    ))
      sorted.push(row);
  }
  return sorted;
}

/** Rows decrypted or mapped per step of a list read, between which the slice's time is checked. */
const STEP_ROWS = 200;

/**
 * Reads the portfolio's items of one kind from the database: decrypted,
 * sorted and mapped in slices, so that even the largest list leaves the
 * page free to paint between them.
 */
async function readItemsFromDatabase<R extends ItemRow, T extends object>(
  kind: ItemKind<R, T>,
  portfolioId: string,
): Promise<T[]> {
  const db = await getDatabase();
  const key = keySession.current();
  const pace = slicePacer();
  const rows: R[] = [];
  const query = {
    table: kind.table,
    columns: kind.columns,
    where: 'portfolio_id = $1',
    values: [portfolioId],
    known: { portfolio_id: portfolioId },
    // Without a key the values pass through as stored, so they are read as texts.
    sealed: key ? encryptedColumnsOf(kind.table) : [],
    pageRows: ITEM_PAGE_ROWS,
  };
  await selectCompact(db, query, async (page) => {
    for (let at = 0; at < page.length; at += STEP_ROWS) {
      for (const row of decryptRecords(kind.table, page.slice(at, at + STEP_ROWS) as unknown as R[], key))
        rows.push(row);
      await pace();
    }
  });
  const sorted = await inItemOrder(withoutReplacedRows(rows), pace);
  const records: T[] = [];
  for (let at = 0; at < sorted.length; at += STEP_ROWS) {
    for (const row of sorted.slice(at, at + STEP_ROWS)) records.push(fromRowOf(kind, row));
    await pace();
  }
  return records;
}

/** The reads running now, by table and portfolio, so that a second asker shares the first one's. */
const runningReads = new Map<string, { ticket: ReadTicket; list: Promise<readonly object[]> }>();

/**
 * The portfolio's items of one kind: the kept list when there is one, else
 * the read already running for it when no write began since it started,
 * else a new read, kept for later unless it may be stale. Answers a list of
 * its own to every caller.
 */
async function readItems<R extends ItemRow, T extends object>(kind: ItemKind<R, T>, portfolioId: string): Promise<T[]> {
  const kept = keptList<T & { id: string }>(kind.table, portfolioId);
  if (kept) return [...kept];
  const readKey = `${kind.table}:${portfolioId}`;
  const running = runningReads.get(readKey);
  if (running && ticketHolds(kind.table, running.ticket)) return [...((await running.list) as T[])];
  const ticket = readTicket(kind.table);
  const list = readItemsFromDatabase(kind, portfolioId);
  runningReads.set(readKey, { ticket, list });
  try {
    const read = await list;
    keepList(kind.table, portfolioId, read as (T & { id: string })[], ticket);
    return [...read];
  } finally {
    if (runningReads.get(readKey)?.list === list) runningReads.delete(readKey);
  }
}

/** Writes one item; answers it as a read gives it back (only the kept fields). */
async function writeItem<R extends ItemRow, T extends object>(kind: ItemKind<R, T>, record: T): Promise<T> {
  const db = await getDatabase();
  const row = toRowOf(kind, record);
  const [sealed] = encryptRecords(kind.table, [row], keySession.current());
  await whileTouching(
    () => touchItems(kind.table, [row.portfolio_id], [row.id]),
    () => keyedWrite(() => executeUnderKey(db, kind.replace, valuesOf(sealed!, kind.columns))),
  );
  return fromRowOf(kind, row);
}

async function deleteItem(table: ItemTable, id: string): Promise<void> {
  const db = await getDatabase();
  await whileTouching(
    () => touchItems(table, [], [id]),
    () => db.execute(`DELETE FROM ${table} WHERE id = $1`, [id]),
  );
}

/**
 * Reads one kind of the portfolio's items into the kept lists; a write of
 * the kind meanwhile leaves the read unkept, and it is read again, a few
 * times at most. Answers false once the kept lists were forgotten.
 */
async function readKindAhead<R extends ItemRow, T extends object>(
  kind: ItemKind<R, T>,
  portfolioId: string,
  generation: number,
): Promise<boolean> {
  for (let attempt = 0; attempt < READ_AHEAD_ATTEMPTS && !keptList(kind.table, portfolioId); attempt += 1) {
    if (decryptedListsGeneration() !== generation) return false;
    await readItems(kind, portfolioId);
  }
  return decryptedListsGeneration() === generation;
}

/** The portfolio's four item lists, one kind after the other; see StoreRepository. */
async function readAhead(portfolioId: string): Promise<boolean> {
  const generation = decryptedListsGeneration();
  return (
    (await readKindAhead(ASSETS, portfolioId, generation)) &&
    (await readKindAhead(LIABILITIES, portfolioId, generation)) &&
    (await readKindAhead(INCOMES, portfolioId, generation)) &&
    readKindAhead(EXPENSES, portfolioId, generation)
  );
}

function readPortfolioRows(rows: PortfolioRow[], key: EncryptionKey | null): Portfolio[] {
  return decryptRecords('portfolios', rows, key).map((row) => withUnreadable(rowToPortfolio(row), row));
}

/** The statements in one transaction under the active key, all or nothing. */
function writeAllUnderKey(db: Connection, statements: readonly BatchStatement[]): Promise<void> {
  return keyedWrite(() =>
    inTransaction(db, async (tx) => {
      await assertActiveKeyMaterial(tx);
      for (const { query, values } of statements) await tx.execute(query, values);
    }),
  );
}

function requireValues(table: PortfolioDataTable, row: object, index: number): void {
  const values = row as Record<string, unknown>;
  for (const column of REQUIRED_COLUMNS[table]) {
    if (values[column] === null || values[column] === undefined) {
      throw new Error(`Cannot import ${table} row ${index + 1}: ${column} is missing`);
    }
  }
}

/** The rows as batched INSERTs (or INSERT OR REPLACEs), in their order. */
function itemInserts<R extends ItemRow, T>(
  kind: ItemKind<R, T>,
  rows: readonly R[],
  verb?: InsertVerb,
): BatchStatement[] {
  return insertStatements(
    kind.table,
    kind.columns,
    rows.map((row) => valuesOf(row, kind.columns)),
    verb,
  );
}

function prepareItems<R extends ItemRow, T extends { portfolioId: string }>(
  kind: ItemKind<R, T>,
  records: readonly T[],
  portfolioId: string,
  key: EncryptionKey | null,
): BatchStatement[] {
  const rows = records.map((record, index) => {
    const row = toRowOf(kind, { ...record, portfolioId });
    requireValues(kind.table, row, index);
    return row;
  });
  return itemInserts(kind, encryptRecords(kind.table, rows, key));
}

/**
 * Deletions first, then the updates, then the new rows, in one transaction;
 * every row is built and encrypted before the first statement is sent.
 */
async function saveItemChanges<R extends ItemRow, T extends object>(
  kind: ItemKind<R, T>,
  { created, updated, deletedIds }: ItemChanges<T>,
): Promise<StoredChanges<T>> {
  if (created.length + updated.length + deletedIds.length === 0) return { created: [], updated: [] };
  const db = await getDatabase();
  const key = keySession.current();
  const createdRows = created.map((record) => toRowOf(kind, record));
  const updatedRows = updated.map((record) => toRowOf(kind, record));
  const statements = [
    ...deleteByIdStatements(kind.table, deletedIds),
    ...itemInserts(kind, encryptRecords(kind.table, updatedRows, key), 'INSERT OR REPLACE INTO'),
    ...itemInserts(kind, encryptRecords(kind.table, createdRows, key)),
  ];
  const portfolioIds = new Set([...createdRows, ...updatedRows].map((row) => row.portfolio_id));
  await whileTouching(
    () => touchItems(kind.table, portfolioIds, [...updatedRows.map((row) => row.id), ...deletedIds]),
    () => writeAllUnderKey(db, statements),
  );
  return {
    created: createdRows.map((row) => fromRowOf(kind, row)),
    updated: updatedRows.map((row) => fromRowOf(kind, row)),
  };
}

export const databaseService: DatabaseService = {
  async initialize() {
    // Before the file is opened: a journal left at its name would be taken for its own.
    const moved = await finishInterruptedMove();
    if (moved !== undefined) logger.log(`[Database] Finished moving the damaged database to ${moved}`);
    await initializeDatabase();
  },

  async getAllPortfolios() {
    const db = await getDatabase();
    const key = keySession.current();
    const rows = await db.select<PortfolioRow>('SELECT * FROM portfolios ORDER BY updated_at DESC');
    return readPortfolioRows(rows, key);
  },

  async getPortfolio(id) {
    const db = await getDatabase();
    const key = keySession.current();
    const [row] = await db.select<PortfolioRow>('SELECT * FROM portfolios WHERE id = $1', [id]);
    return row ? readPortfolioRows([row], key)[0]! : null;
  },

  async savePortfolio(portfolio) {
    const db = await getDatabase();
    const [row] = encryptRecords(
      'portfolios',
      [withUnreadable(portfolioToRow(portfolio), portfolio)],
      keySession.current(),
    );
    await keyedWrite(() => executeUnderKey(db, UPSERT_PORTFOLIO, valuesOf(row!, PORTFOLIO_COLUMNS)));
  },

  async deletePortfolio(id) {
    const db = await getDatabase();
    // Its items go with it (ON DELETE CASCADE).
    await whileTouching(
      () => touchPortfolio(id),
      () => db.execute('DELETE FROM portfolios WHERE id = $1', [id]),
    );
  },

  getAssets: (portfolioId) => readItems(ASSETS, portfolioId),
  saveAsset: (asset) => writeItem(ASSETS, asset),
  deleteAsset: (id) => deleteItem('assets', id),
  getLiabilities: (portfolioId) => readItems(LIABILITIES, portfolioId),
  saveLiability: (liability) => writeItem(LIABILITIES, liability),
  deleteLiability: (id) => deleteItem('liabilities', id),
  getIncomes: (portfolioId) => readItems(INCOMES, portfolioId),
  saveIncome: (income) => writeItem(INCOMES, income),
  deleteIncome: (id) => deleteItem('incomes', id),
  getExpenses: (portfolioId) => readItems(EXPENSES, portfolioId),
  saveExpense: (expense) => writeItem(EXPENSES, expense),
  deleteExpense: (id) => deleteItem('expenses', id),
  saveAssetChanges: (changes) => saveItemChanges(ASSETS, changes),
  saveLiabilityChanges: (changes) => saveItemChanges(LIABILITIES, changes),
  saveIncomeChanges: (changes) => saveItemChanges(INCOMES, changes),
  saveExpenseChanges: (changes) => saveItemChanges(EXPENSES, changes),
  readAhead,

  async importPortfolioBundle(portfolio, assets, liabilities, incomes, expenses) {
    const db = await getDatabase();
    const key = keySession.current();
    // Every row is built and encrypted before the first write, so a bad
    // date or a missing value fails while the stored portfolio is intact.
    const portfolioRow = withUnreadable(portfolioToRow(portfolio), portfolio);
    requireValues('portfolios', portfolioRow, 0);
    const statements: BatchStatement[] = [
      { query: 'DELETE FROM portfolios WHERE id = $1', values: [portfolio.id] },
      {
        query: UPSERT_PORTFOLIO.plain,
        values: valuesOf(encryptRecords('portfolios', [portfolioRow], key)[0]!, PORTFOLIO_COLUMNS),
      },
      ...prepareItems(ASSETS, assets, portfolio.id, key),
      ...prepareItems(LIABILITIES, liabilities, portfolio.id, key),
      ...prepareItems(INCOMES, incomes, portfolio.id, key),
      ...prepareItems(EXPENSES, expenses, portfolio.id, key),
    ];
    // The portfolio's row is deleted and written again: its items are replaced as a whole.
    await whileTouching(
      () => touchPortfolio(portfolio.id),
      () => writeAllUnderKey(db, statements),
    );
  },
};
