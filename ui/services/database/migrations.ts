// Schema set-up and start-up migrations. Every step is idempotent, so the
// whole set-up runs at each page start (without a key) and again after each
// PIN set-up or unlock (with the key), which runs the one-time encryption of
// plain values.

import type { EncryptionKey } from '../crypto/config';
import { encryptedColumnsOf } from '../crypto/encryptedFields';
import { encryptRecord } from '../crypto/encryptedRecord';
import { isEncryptedValue } from '../crypto/fieldCipher';
import { getDatabase, inTransaction, type Connection, type SqlRow, type SqlValue, type Statements } from './connection';
import {
  ADDED_COLUMNS,
  addColumn,
  ALLOWED_COLUMNS,
  ALLOWED_TABLES,
  CAPITAL_GAINS_SEED_ROWS,
  CREATE_APP_SETTINGS,
  CREATE_CAPITAL_GAINS_TAX_RATES,
  CREATE_CORE_TABLES,
  CREATE_INDEXES,
  CREATE_LOCK_MATERIAL,
  CREATE_MIGRATION_METADATA,
  INSERT_CAPITAL_GAINS_SEED,
  RETIRED_CATEGORY_RENAMES,
  type PortfolioDataTable,
} from './schema';
import { updateByIdStatements } from './statements';

export const NUMERIC_ENCRYPTION_MARKER = 'numeric_field_encryption_v1';
export const TEXT_ENCRYPTION_MARKER = 'text_field_encryption_v2';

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

/**
 * The schema set-up and start-up migrations; with a key also the one-time
 * encryption, whose transaction runs `onCommit` before it commits.
 */
export async function initializeDatabase(
  key?: EncryptionKey | null,
  onCommit?: (tx: Statements) => Promise<void>,
): Promise<void> {
  const connection = await getDatabase(key);
  for (const statement of CREATE_CORE_TABLES) await connection.execute(statement);
  for (const statement of CREATE_INDEXES) await connection.execute(statement);
  await ensureColumns(connection, 'assets');
  await connection.execute(CREATE_CAPITAL_GAINS_TAX_RATES);
  for (const seed of CAPITAL_GAINS_SEED_ROWS) await connection.execute(INSERT_CAPITAL_GAINS_SEED, seed);
  await connection.execute(CREATE_APP_SETTINGS);
  await connection.execute(CREATE_LOCK_MATERIAL);
  for (const statement of RETIRED_CATEGORY_RENAMES) await connection.execute(statement);
  await ensureColumns(connection, 'portfolios');
  await ensureColumns(connection, 'liabilities');
  await ensureColumns(connection, 'incomes');
  await ensureColumns(connection, 'expenses');
  if (key) await migrateNumericFieldEncryption(connection, key, onCommit);
}

// The first marker is the one older versions write and read; the second
// records that portfolio texts and asset type texts were included too.
const ENCRYPTION_MARKERS = [NUMERIC_ENCRYPTION_MARKER, TEXT_ENCRYPTION_MARKER] as const;

function pendingColumns(table: PortfolioDataTable, row: SqlRow): string[] {
  return (encryptedColumnsOf(table) ?? []).filter((column) => {
    const value = row[column];
    return value !== null && value !== undefined && !isEncryptedValue(String(value));
  });
}

/** The id and the table's encrypted columns of a row with plain values, those encrypted; none when nothing is plain. */
async function encryptedTuple(table: PortfolioDataTable, columns: readonly string[], row: SqlRow, key: EncryptionKey) {
  const pending = pendingColumns(table, row);
  if (pending.length === 0) return null;
  const plain = Object.fromEntries(pending.map((column) => [column, row[column]]));
  const encrypted = { ...row, ...(await encryptRecord(table, plain, key)) };
  return [row.id ?? null, ...columns.map((column) => encrypted[column] ?? null)];
}

async function encryptPlainValues(tx: Statements, table: PortfolioDataTable, key: EncryptionKey): Promise<void> {
  const rows = await tx.select<SqlRow>(`SELECT * FROM ${table}`);
  if (rows.length === 0) return;
  const columns = (encryptedColumnsOf(table) ?? []).filter(
    (column) => ALLOWED_COLUMNS[table].includes(column) && Object.hasOwn(rows[0]!, column),
  );
  const tuples = (await Promise.all(rows.map((row) => encryptedTuple(table, columns, row, key)))).filter(
    (tuple): tuple is SqlValue[] => tuple !== null,
  );
  for (const { query, values } of updateByIdStatements(table, columns, tuples)) await tx.execute(query, values);
}

/**
 * Encrypts, once per database, the listed columns that still hold plain
 * values, all in one transaction, so an interrupted run leaves every row as
 * it was. `onCommit` runs inside the same transaction just before it commits
 * (the lock stores the key material there); with it the transaction runs even
 * when the markers say the work is done.
 */
export async function migrateNumericFieldEncryption(
  connection: Connection,
  key: EncryptionKey | null | undefined,
  onCommit?: (tx: Statements) => Promise<void>,
): Promise<void> {
  if (!key) return;
  await connection.execute(CREATE_MIGRATION_METADATA);
  const done = await connection.select<{ key: string }>(
    `SELECT key FROM migration_metadata WHERE value = 'completed' AND key IN (${ENCRYPTION_MARKERS.map((marker) => `'${marker}'`).join(', ')})`,
  );
  const complete = done.length === ENCRYPTION_MARKERS.length;
  if (complete && !onCommit) return;
  await inTransaction(connection, async (tx) => {
    if (!complete) {
      for (const table of ALLOWED_TABLES) await encryptPlainValues(tx, table, key);
      for (const marker of ENCRYPTION_MARKERS) {
        await tx.execute(
          `INSERT OR REPLACE INTO migration_metadata (key, value, updated_at) VALUES ('${marker}', 'completed', datetime('now'))`,
        );
      }
    }
    await onCommit?.(tx);
  });
}
