// Re-encryption of every portfolio and item row from the old PIN's key to
// the new one, all inside one transaction: rows are read and decrypted
// strictly under the old key first, then written back under the new key
// several rows per statement. Values that do not decrypt stop it before any
// write, counted, so nothing that opens today is lost. Either every row ends
// under the new key or every row stays under the old one.

import { logger } from '../../shared/logger';
import { getDatabase, inTransaction, type SqlRow, type SqlValue, type Statements } from '../database/connection';
import { ALLOWED_TABLES, isAllowedColumn, isAllowedTable, type PortfolioDataTable } from '../database/schema';
import { updateByIdStatements, type BatchStatement } from '../database/statements';
import type { EncryptionKey } from './config';
import { encryptedColumnsOf } from './encryptedFields';
import { decryptRecordsStrict, encryptRecords } from './encryptedRecord';
import { decryptValue, isEncryptedValue } from './fieldCipher';

/** Raised when stored values do not decrypt under the old key; nothing has been written. */
export class UndecryptableValuesError extends Error {
  constructor(
    readonly count: number,
    columns: readonly string[],
  ) {
    super(`${count} stored value${count === 1 ? '' : 's'} did not decrypt with the current key, in ${columns.join(', ')}`);
    this.name = 'UndecryptableValuesError';
  }
}

/** The row's listed columns whose values do not decrypt (only asked once its table as a whole failed). */
async function undecryptableColumns(table: string, row: SqlRow, key: EncryptionKey): Promise<string[]> {
  const failures = await Promise.all(
    (encryptedColumnsOf(table) ?? []).map((column) => {
      const value = row[column];
      if (!isEncryptedValue(value)) return null;
      return decryptValue(value, key).then(
        () => null,
        () => `${table}.${column}`,
      );
    }),
  );
  return failures.filter((where) => where !== null);
}

function writtenColumns(table: PortfolioDataTable, row: SqlRow): string[] {
  for (const column of Object.keys(row)) {
    if (column !== 'id' && !isAllowedColumn(table, column)) throw new Error(`Invalid field name for table ${table}: ${column}`);
  }
  return (encryptedColumnsOf(table) ?? []).filter((column) => Object.hasOwn(row, column));
}

interface TablePlan {
  statements: BatchStatement[];
  /** Where each value that does not decrypt sits, as table.column. */
  undecryptable: string[];
}

async function planTable(tx: Statements, table: PortfolioDataTable, oldKey: EncryptionKey, newKey: EncryptionKey): Promise<TablePlan> {
  if (!isAllowedTable(table)) throw new Error(`Invalid table name: ${table}`);
  logger.log(`[EncryptedStorage] Re-encrypting table: ${table}`);
  const rows = await tx.select<SqlRow>(`SELECT * FROM ${table}`);
  if (rows.length === 0) return { statements: [], undecryptable: [] };
  const columns = writtenColumns(table, rows[0]!);
  let plain: SqlRow[];
  try {
    plain = decryptRecordsStrict(table, rows, oldKey);
  } catch {
    const undecryptable: string[] = [];
    for (const row of rows) undecryptable.push(...(await undecryptableColumns(table, row, oldKey)));
    return { statements: [], undecryptable };
  }
  const encrypted = encryptRecords(table, plain, newKey);
  const tuples = rows.map((row, index): SqlValue[] => [row.id ?? null, ...columns.map((column) => encrypted[index]![column] ?? null)]);
  return { statements: updateByIdStatements(table, columns, tuples), undecryptable: [] };
}

/**
 * Moves every row from the old key to the new one. `onCommit` runs inside the
 * transaction after the rows are written and before the commit; its failure
 * rolls everything back.
 */
export async function reEncryptDatabase(
  oldKey: EncryptionKey,
  newKey: EncryptionKey,
  onCommit?: (tx: Statements) => Promise<void>,
): Promise<void> {
  logger.log('[EncryptedStorage] Starting database re-encryption');
  try {
    const db = await getDatabase();
    await inTransaction(db, async (tx) => {
      const plans: TablePlan[] = [];
      for (const table of ALLOWED_TABLES) plans.push(await planTable(tx, table, oldKey, newKey));
      const undecryptable = plans.flatMap((plan) => plan.undecryptable);
      if (undecryptable.length > 0) throw new UndecryptableValuesError(undecryptable.length, [...new Set(undecryptable)]);
      for (const plan of plans) for (const { query, values } of plan.statements) await tx.execute(query, values);
      await onCommit?.(tx);
    });
    logger.log('[EncryptedStorage] Database re-encryption completed successfully');
  } catch (failure) {
    logger.error('[EncryptedStorage] Database re-encryption failed:', failure);
    throw failure;
  }
}
