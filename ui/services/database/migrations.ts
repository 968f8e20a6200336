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
  INSERT_CAPITAL_GAINS_SEEDS,
  RETIRED_CATEGORY_RENAMES,
  type PortfolioDataTable,
} from './schema';
import { updateByIdStatements } from './statements';

export const NUMERIC_ENCRYPTION_MARKER = 'numeric_field_encryption_v1';
export const TEXT_ENCRYPTION_MARKER = 'text_field_encryption_v2';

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
  await tx.execute(CREATE_LOCK_MATERIAL);
  for (const statement of RETIRED_CATEGORY_RENAMES) await tx.execute(statement);
  await ensureColumns(tx, present, 'portfolios');
  await ensureColumns(tx, present, 'liabilities');
  await ensureColumns(tx, present, 'incomes');
  await ensureColumns(tx, present, 'expenses');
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
  await inTransaction(connection, setUpSchema, 'DEFERRED');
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
