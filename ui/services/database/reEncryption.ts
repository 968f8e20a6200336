// Re-encryption of every portfolio and item row from the old PIN's key to
// the new one, all inside one transaction: the encrypted columns are read
// and decrypted strictly under the old key first, then written back under
// the new key, one statement per table. Values that do not decrypt stop it
// before any write, counted, so nothing that opens today is lost. Either
// every row ends under the new key or every row stays under the old one.

import { logger } from '../../shared/logger';
import type { EncryptionKey } from '../crypto/config';
import { encryptedColumnsOf } from '../crypto/encryptedFields';
import { decryptRecordsStrict, encryptRecords } from '../crypto/encryptedRecord';
import { decryptValue, isEncryptedValue } from '../crypto/fieldCipher';
import { getDatabase, inTransaction, type SqlRow, type Statements } from './connection';
import { columnsInUse, selectColumns, tableColumns, writeColumns } from './encryptedRows';
import { assertActiveKeyMaterial } from './keyGuard';
import { ALLOWED_TABLES, isAllowedColumn, isAllowedTable, type PortfolioDataTable } from './schema';

/** Raised when stored values do not decrypt under the old key; nothing has been written. */
export class UndecryptableValuesError extends Error {
  constructor(
    readonly count: number,
    columns: readonly string[],
  ) {
    super(
      `${count} stored value${count === 1 ? '' : 's'} did not decrypt with the current key, in ${columns.join(', ')}`,
    );
    this.name = 'UndecryptableValuesError';
  }
}

/** The row's listed columns whose values do not decrypt (only asked once its table as a whole failed). */
async function undecryptableColumns(table: string, row: SqlRow, key: EncryptionKey): Promise<string[]> {
  const failed: string[] = [];
  for (const column of encryptedColumnsOf(table) ?? []) {
    const value = row[column];
    if (!isEncryptedValue(value)) continue;
    try {
      await decryptValue(value, key);
    } catch {
      failed.push(`${table}.${column}`);
    }
  }
  return failed;
}

/** The table's encrypted columns; every column it has must be on its allowed list. */
function writtenColumns(table: PortfolioDataTable, present: readonly string[]): string[] {
  for (const column of present) {
    if (column !== 'id' && !isAllowedColumn(table, column))
      throw new Error(`Invalid field name for table ${table}: ${column}`);
  }
  return (encryptedColumnsOf(table) ?? []).filter((column) => present.includes(column));
}

interface TablePlan {
  table: PortfolioDataTable;
  columns: string[];
  /** The rows under the new key. */
  rows: SqlRow[];
  /** Where each value that does not decrypt sits, as table.column. */
  undecryptable: string[];
}

async function planTable(
  tx: Statements,
  table: PortfolioDataTable,
  columns: readonly string[],
  oldKey: EncryptionKey,
  newKey: EncryptionKey,
): Promise<TablePlan> {
  logger.log(`[EncryptedStorage] Re-encrypting table: ${table}`);
  if (columns.length === 0) return { table, columns: [], rows: [], undecryptable: [] };
  const rows = await selectColumns(tx, table, columns);
  try {
    return {
      table,
      columns: [...columns],
      rows: encryptRecords(table, decryptRecordsStrict(table, rows, oldKey), newKey),
      undecryptable: [],
    };
  } catch {
    const undecryptable: string[] = [];
    for (const row of rows) undecryptable.push(...(await undecryptableColumns(table, row, oldKey)));
    return { table, columns: [...columns], rows: [], undecryptable };
  }
}

/**
 * Moves every row from the old key to the new one, provided the stored key
 * material is still the old key's. `onCommit` runs inside the transaction
 * after the rows are written and before the commit; its failure rolls
 * everything back.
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
      await assertActiveKeyMaterial(tx);
      const present = await tableColumns(tx, ALLOWED_TABLES);
      const written = new Map<PortfolioDataTable, string[]>();
      for (const table of ALLOWED_TABLES) {
        if (!isAllowedTable(table)) throw new Error(`Invalid table name: ${String(table)}`);
        written.set(table, writtenColumns(table, present.get(table) ?? []));
      }
      const inUse = await columnsInUse(tx, written);
      const plans: TablePlan[] = [];
      for (const table of ALLOWED_TABLES)
        plans.push(await planTable(tx, table, inUse.get(table) ?? [], oldKey, newKey));
      const undecryptable = plans.flatMap((plan) => plan.undecryptable);
      if (undecryptable.length > 0)
        throw new UndecryptableValuesError(undecryptable.length, [...new Set(undecryptable)]);
      for (const { table, columns, rows } of plans) await writeColumns(tx, table, columns, rows);
      await onCommit?.(tx);
    });
    logger.log('[EncryptedStorage] Database re-encryption completed successfully');
  } catch (failure) {
    logger.error('[EncryptedStorage] Database re-encryption failed:', failure);
    throw failure;
  }
}
