// Schema set-up and start-up migrations. Every step is idempotent, so the
// whole set-up runs at each page start (without a key) and again after each
// PIN set-up or unlock (with the key), which runs the one-time encryption of
// plain item values.

import type { EncryptionKey } from '../crypto/config';
import { encryptedColumnsOf } from '../crypto/encryptedFields';
import { encryptRecord } from '../crypto/encryptedRecord';
import { isEncryptedValue } from '../crypto/fieldCipher';
import { getDatabase, type Connection, type SqlRow, type SqlValue } from './connection';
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
  INSERT_CAPITAL_GAINS_SEED,
  RETIRED_CATEGORY_RENAMES,
  type PortfolioDataTable,
} from './schema';

export const NUMERIC_ENCRYPTION_MARKER = 'numeric_field_encryption_v1';

/** Appends a column; only "the column is already there" counts as done. */
async function ensureColumn(connection: Connection, statement: string): Promise<void> {
  try {
    await connection.execute(statement);
  } catch (failure) {
    if (!/duplicate column name/i.test(String(failure instanceof Error ? failure.message : failure))) throw failure;
  }
}

async function ensureColumns(connection: Connection, table: keyof typeof ADDED_COLUMNS): Promise<void> {
  for (const column of ADDED_COLUMNS[table]) await ensureColumn(connection, addColumn(table, column));
}

export async function initializeDatabase(key?: EncryptionKey | null): Promise<void> {
  const connection = await getDatabase(key);
  for (const statement of CREATE_CORE_TABLES) await connection.execute(statement);
  for (const statement of CREATE_INDEXES) await connection.execute(statement);
  await ensureColumns(connection, 'assets');
  await connection.execute(CREATE_CAPITAL_GAINS_TAX_RATES);
  for (const seed of CAPITAL_GAINS_SEED_ROWS) await connection.execute(INSERT_CAPITAL_GAINS_SEED, seed);
  await connection.execute(CREATE_APP_SETTINGS);
  for (const statement of RETIRED_CATEGORY_RENAMES) await connection.execute(statement);
  await ensureColumns(connection, 'portfolios');
  await ensureColumns(connection, 'liabilities');
  await ensureColumns(connection, 'incomes');
  await ensureColumns(connection, 'expenses');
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
