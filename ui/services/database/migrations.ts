// Schema set-up and start-up migrations. Every step is idempotent, so the
// whole set-up runs at each page start (without a key) and again after each
// PIN set-up or unlock (with the key), which runs the one-time encryption of
// plain values.

import type { EncryptionKey } from '../crypto/config';
import { encryptedColumnsOf } from '../crypto/encryptedFields';
import { encryptRecords } from '../crypto/encryptedRecord';
import { isEncryptedValue } from '../crypto/fieldCipher';
import { getDatabase, inTransaction, type Connection, type SqlValue, type Statements } from './connection';
import { columnsInUse, selectColumns, tableColumns, writeColumns } from './encryptedRows';
import type { MigrationMetadataRow } from './rows';
import {
  ADDED_COLUMNS,
  addColumn,
  ALLOWED_COLUMNS,
  ALLOWED_TABLES,
  APP_SETTINGS_TABLE,
  CAPITAL_GAINS_SEED_ROWS,
  CAPITAL_GAINS_TAX_RATES_TABLE,
  CORE_TABLES,
  CREATE_MIGRATION_METADATA,
  INDEXES,
  INSERT_CAPITAL_GAINS_SEEDS,
  LOCK_MATERIAL_TABLE,
  RENAME_RETIRED_CATEGORIES,
  type PortfolioDataTable,
  type SchemaObject,
} from './schema';

const NUMERIC_ENCRYPTION_MARKER = 'numeric_field_encryption_v1';
const TEXT_ENCRYPTION_MARKER = 'text_field_encryption_v2';

type ColumnTable = keyof typeof ADDED_COLUMNS;

/** The tables (with their columns, in order) and indexes of the schema that exist now, read in one query. */
async function existingSchema(tx: Statements): Promise<{ columns: Map<string, string[]>; indexes: Set<string> }> {
  const names = [...CORE_TABLES, ...INDEXES, CAPITAL_GAINS_TAX_RATES_TABLE, APP_SETTINGS_TABLE, LOCK_MATERIAL_TABLE]
    .map(({ name }) => `'${name}'`)
    .join(', ');
  const rows = await tx.select<{ kind: string; name: string; col: string | null }>(
    `SELECT m.type AS kind, m.name AS name, p.name AS col FROM sqlite_master AS m LEFT JOIN pragma_table_info(m.name) AS p WHERE m.type IN ('table', 'index') AND m.name IN (${names}) ORDER BY m.name, p.cid`,
  );
  const columns = new Map<string, string[]>();
  const indexes = new Set<string>();
  for (const { kind, name, col } of rows) {
    if (kind === 'index') indexes.add(name);
    else columns.set(name, col === null ? (columns.get(name) ?? []) : [...(columns.get(name) ?? []), col]);
  }
  return { columns, indexes };
}

/** Appends the added columns that the table lacks, in their order; a table created just now has them all. */
async function ensureColumns(tx: Statements, present: Map<string, string[]>, table: ColumnTable): Promise<void> {
  const has = present.get(table);
  if (!has) return;
  for (const column of ADDED_COLUMNS[table]) if (!has.includes(column[0])) await tx.execute(addColumn(table, column));
}

/** One statement for the 32 seed rows: INSERT OR IGNORE keeps rows that are already there. */
const SEED_VALUES: SqlValue[] = CAPITAL_GAINS_SEED_ROWS.flat();

// The steps of the schema set-up in their order, each idempotent. They run
// in one transaction: one journal sync instead of one per statement, and a
// start cut short leaves the file as it was. What exists already is not
// created again, so a set-up that finds everything in place sends only a few
// statements and changes no page of the file; a table that is missing is
// created with its added columns, so a new file needs no ALTER TABLE.
async function setUpSchema(tx: Statements): Promise<void> {
  const { columns, indexes } = await existingSchema(tx);
  const createMissing = async (objects: readonly SchemaObject[], exists: (name: string) => boolean) => {
    for (const { name, create } of objects) if (!exists(name)) await tx.execute(create);
  };
  const tableExists = (name: string) => columns.has(name);
  await createMissing(CORE_TABLES, tableExists);
  await createMissing(INDEXES, (name) => indexes.has(name));
  await ensureColumns(tx, columns, 'assets');
  await createMissing([CAPITAL_GAINS_TAX_RATES_TABLE], tableExists);
  await tx.execute(INSERT_CAPITAL_GAINS_SEEDS, SEED_VALUES);
  await createMissing([APP_SETTINGS_TABLE, LOCK_MATERIAL_TABLE], tableExists);
  await tx.execute(RENAME_RETIRED_CATEGORIES);
  await ensureColumns(tx, columns, 'portfolios');
  await ensureColumns(tx, columns, 'liabilities');
  await ensureColumns(tx, columns, 'incomes');
  await ensureColumns(tx, columns, 'expenses');
}

/** What the lock adds to the transaction of the one-time encryption. */
export interface KeyedMigration {
  /** Runs first, before any write: refuses when the stored key material is not what the key expects. */
  guard?: (tx: Statements) => Promise<void>;
  /** Runs last, before the commit (the lock stores the key material there); makes the transaction run even when the markers say the work is done. */
  onCommit?: (tx: Statements) => Promise<void>;
}

/**
 * The schema set-up and start-up migrations; with a key also the one-time
 * encryption, in one transaction with the lock's `hooks`.
 */
export async function initializeDatabase(key?: EncryptionKey | null, hooks: KeyedMigration = {}): Promise<void> {
  const connection = await getDatabase();
  await inTransaction(connection, setUpSchema);
  if (key) await migrateNumericFieldEncryption(connection, key, hooks);
}

// The first marker is the one older versions write and read; the second
// records that portfolio texts and asset type texts were included too.
const ENCRYPTION_MARKERS = [NUMERIC_ENCRYPTION_MARKER, TEXT_ENCRYPTION_MARKER] as const;

function isPlain(value: SqlValue | undefined): boolean {
  return value !== null && value !== undefined && !isEncryptedValue(String(value));
}

/**
 * Encrypts the plain values of the table's listed columns in one pass and
 * writes the rows that had any back in one statement; values already
 * encrypted stay as they are.
 */
async function encryptPlainValues(
  tx: Statements,
  table: PortfolioDataTable,
  columns: readonly string[],
  key: EncryptionKey,
): Promise<void> {
  if (columns.length === 0) return;
  const rows = (await selectColumns(tx, table, columns)).filter((row) =>
    columns.some((column) => isPlain(row[column])),
  );
  const plain = rows.map((row) =>
    Object.fromEntries(columns.filter((column) => isPlain(row[column])).map((column) => [column, row[column]])),
  );
  const encrypted = encryptRecords(table, plain, key);
  await writeColumns(
    tx,
    table,
    columns,
    rows.map((row, index) => ({ ...row, ...encrypted[index] })),
  );
}

/**
 * Encrypts, once per database, the listed columns that still hold plain
 * values, all in one transaction, so an interrupted run leaves every row as
 * it was; the lock's guard and commit work run inside the same transaction.
 */
export async function migrateNumericFieldEncryption(
  connection: Connection,
  key: EncryptionKey | null | undefined,
  { guard, onCommit }: KeyedMigration = {},
): Promise<void> {
  if (!key) return;
  await connection.execute(CREATE_MIGRATION_METADATA);
  const done = await connection.select<Pick<MigrationMetadataRow, 'key'>>(
    `SELECT key FROM migration_metadata WHERE value = 'completed' AND key IN (${ENCRYPTION_MARKERS.map((marker) => `'${marker}'`).join(', ')})`,
  );
  const complete = done.length === ENCRYPTION_MARKERS.length;
  if (complete && !onCommit) return;
  await inTransaction(connection, async (tx) => {
    await guard?.(tx);
    if (!complete) {
      const present = await tableColumns(tx, ALLOWED_TABLES);
      const listed = new Map(
        ALLOWED_TABLES.map((table) => [
          table,
          (encryptedColumnsOf(table) ?? []).filter(
            (column) => ALLOWED_COLUMNS[table].includes(column) && present.get(table)?.includes(column),
          ),
        ]),
      );
      const inUse = await columnsInUse(tx, listed);
      for (const table of ALLOWED_TABLES) await encryptPlainValues(tx, table, inUse.get(table) ?? [], key);
      const markers = ENCRYPTION_MARKERS.map((marker) => `('${marker}', 'completed', datetime('now'))`).join(', ');
      await tx.execute(`INSERT OR REPLACE INTO migration_metadata (key, value, updated_at) VALUES ${markers}`);
    }
    await onCommit?.(tx);
  });
}
