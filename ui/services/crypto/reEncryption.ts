// Re-encryption of every portfolio and item row from the old PIN's key to
// the new one. All of it happens inside one transaction: rows are read and
// decrypted strictly under the old key first (a value that does not decrypt
// aborts before any write), then every row is written back under the new
// key. Either all rows end under the new key or all stay under the old.

import { logger } from '../../shared/logger';
import { getDatabase, inTransaction, type SqlRow, type SqlValue, type Statements } from '../database/connection';
import { ALLOWED_TABLES, isAllowedColumn, isAllowedTable } from '../database/schema';
import type { EncryptionKey } from './config';
import { decryptRecordsStrict, encryptRecords } from './encryptedRecord';

interface RowUpdate {
  query: string;
  values: SqlValue[];
}

function reEncryptedUpdates(table: (typeof ALLOWED_TABLES)[number], rows: SqlRow[], oldKey: EncryptionKey, newKey: EncryptionKey): RowUpdate[] {
  for (const row of rows) {
    for (const column of Object.keys(row)) {
      if (column !== 'id' && !isAllowedColumn(table, column)) throw new Error(`Invalid field name for table ${table}: ${column}`);
    }
  }
  const encrypted = encryptRecords(table, decryptRecordsStrict(table, rows, oldKey), newKey);
  return rows.map((row, index) => {
    const columns = Object.keys(row).filter((column) => column !== 'id');
    return {
      query: `UPDATE ${table} SET ${columns.map((column) => `${column} = ?`).join(', ')} WHERE id = ?`,
      values: [...columns.map((column) => encrypted[index]![column] ?? null), row.id ?? null],
    };
  });
}

async function plannedUpdates(tx: Statements, oldKey: EncryptionKey, newKey: EncryptionKey): Promise<RowUpdate[]> {
  const updates: RowUpdate[] = [];
  for (const table of ALLOWED_TABLES) {
    if (!isAllowedTable(table)) throw new Error(`Invalid table name: ${table}`);
    logger.log(`[EncryptedStorage] Re-encrypting table: ${table}`);
    const rows = await tx.select<SqlRow>(`SELECT * FROM ${table}`);
    updates.push(...reEncryptedUpdates(table, rows, oldKey, newKey));
  }
  return updates;
}

export async function reEncryptDatabase(oldKey: EncryptionKey, newKey: EncryptionKey): Promise<void> {
  logger.log('[EncryptedStorage] Starting database re-encryption');
  try {
    const db = await getDatabase();
    await inTransaction(db, async (tx) => {
      const updates = await plannedUpdates(tx, oldKey, newKey);
      for (const { query, values } of updates) await tx.execute(query, values);
    });
    logger.log('[EncryptedStorage] Database re-encryption completed successfully');
  } catch (failure) {
    logger.error('[EncryptedStorage] Database re-encryption failed:', failure);
    throw failure;
  }
}
