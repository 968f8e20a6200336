// Schema set-up and start-up migrations. Every step is idempotent, so the
// whole set-up runs at each page start (without a key) and again after each
// PIN set-up or unlock (with the key), which runs the one-time encryption of
// plain item values.

import type { EncryptionKey } from '../crypto/config';
import { encryptedColumnsOf } from '../crypto/encryptedFields';
import { encryptRecord } from '../crypto/encryptedRecord';
import { isEncryptedValue } from '../crypto/fieldCipher';
import { getDatabase, inTransaction, type Connection, type SqlRow, type SqlValue, type Statements } from './connection';
import {
  ADDED_COLUMNS,
  addColumn,
  ALLOWED_COLUMNS,
  CAPITAL_GAINS_SEED_ROWS,
  CREATE_APP_SETTINGS,
  CREATE_CAPITAL_GAINS_TAX_RATES,
  CREATE_CORE_TABLES,
  CREATE_INDEXES,
  CREATE_MIGRATION_METADATA,
  INSERT_CAPITAL_GAINS_SEEDS,
  RETIRED_CATEGORY_RENAMES,
  type PortfolioDataTable,
} from './schema';

export const NUMERIC_ENCRYPTION_MARKER = 'numeric_field_encryption_v1';

type ColumnTable = keyof typeof ADDED_COLUMNS;

/** The columns each table with added columns has now, read in one query. */
async function presentColumns(tx: Statements): Promise<Map<string, Set<string>>> {
  const tables = Object.keys(ADDED_COLUMNS).map((table) => `'${table}'`).join(', ');
  const rows = await tx.select<{ tbl: string; col: string }>(
    `SELECT m.name AS tbl, p.name AS col FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table' AND m.name IN (${tables})`,
  );
  const present = new Map<string, Set<string>>();
  for (const { tbl, col } of rows) present.set(tbl, (present.get(tbl) ?? new Set()).add(col));
  return present;
}

/** Appends the added columns that the table lacks, in their order. */
async function ensureColumns(tx: Statements, present: Map<string, Set<string>>, table: ColumnTable): Promise<void> {
  const has = present.get(table) ?? new Set<string>();
  for (const column of ADDED_COLUMNS[table]) if (!has.has(column[0])) await tx.execute(addColumn(table, column));
}

/** One statement for the 32 seed rows: INSERT OR IGNORE keeps rows that are already there. */
const SEED_VALUES: SqlValue[] = CAPITAL_GAINS_SEED_ROWS.flat();

// The steps of the schema set-up in their order, each idempotent. They run
// in one transaction: one journal sync instead of one per statement, and a
// start cut short leaves the file as it was. A deferred transaction, so a
// set-up that finds everything in place writes nothing at all.
async function setUpSchema(tx: Statements): Promise<void> {
  for (const statement of CREATE_CORE_TABLES) await tx.execute(statement);
  for (const statement of CREATE_INDEXES) await tx.execute(statement);
  const present = await presentColumns(tx);
  await ensureColumns(tx, present, 'assets');
  await tx.execute(CREATE_CAPITAL_GAINS_TAX_RATES);
  await tx.execute(INSERT_CAPITAL_GAINS_SEEDS, SEED_VALUES);
  await tx.execute(CREATE_APP_SETTINGS);
  for (const statement of RETIRED_CATEGORY_RENAMES) await tx.execute(statement);
  await ensureColumns(tx, present, 'portfolios');
  await ensureColumns(tx, present, 'liabilities');
  await ensureColumns(tx, present, 'incomes');
  await ensureColumns(tx, present, 'expenses');
}

export async function initializeDatabase(key?: EncryptionKey | null): Promise<void> {
  const connection = await getDatabase(key);
  await inTransaction(connection, setUpSchema, 'DEFERRED');
  if (key) await migrateNumericFieldEncryption(connection, key);
}

const MIGRATED_TABLES: readonly PortfolioDataTable[] = ['assets', 'liabilities', 'incomes', 'expenses'];

function pendingColumns(table: PortfolioDataTable, row: SqlRow): string[] {
  return (encryptedColumnsOf(table) ?? []).filter((column) => {
    const value = row[column];
    return value !== null && value !== undefined && !isEncryptedValue(String(value));
  });
}

async function encryptRowOnce(connection: Connection, table: PortfolioDataTable, row: SqlRow, key: EncryptionKey): Promise<void> {
  const pending = pendingColumns(table, row);
  if (pending.length === 0) return;
  const plain = Object.fromEntries(pending.map((column) => [column, row[column]]));
  const encrypted = { ...row, ...(await encryptRecord(table, plain, key)) };
  const columns = Object.keys(row).filter((column) => column !== 'id' && ALLOWED_COLUMNS[table].includes(column));
  const assignments = columns.map((column, index) => `${column} = $${index + 2}`).join(', ');
  const values: SqlValue[] = [row.id ?? null, ...columns.map((column) => encrypted[column] ?? null)];
  await connection.execute(`UPDATE ${table} SET ${assignments} WHERE id = $1`, values);
}

/** Encrypts, once per database, the listed item columns that still hold plain values. */
export async function migrateNumericFieldEncryption(connection: Connection, key: EncryptionKey | null | undefined): Promise<void> {
  if (!key) return;
  await connection.execute(CREATE_MIGRATION_METADATA);
  const marker = await connection.select<{ value: string }>(
    `SELECT value FROM migration_metadata WHERE key = '${NUMERIC_ENCRYPTION_MARKER}'`,
  );
  if (marker[0]?.value === 'completed') return;
  for (const table of MIGRATED_TABLES) {
    const rows = await connection.select(`SELECT * FROM ${table}`);
    for (const row of rows) await encryptRowOnce(connection, table, row, key);
  }
  await connection.execute(
    `INSERT OR REPLACE INTO migration_metadata (key, value, updated_at) VALUES ('${NUMERIC_ENCRYPTION_MARKER}', 'completed', datetime('now'))`,
  );
}
