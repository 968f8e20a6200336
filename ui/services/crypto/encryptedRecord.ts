// Whole-row encryption and decryption over the columns of ENCRYPTED_FIELDS.

import { logger } from '../../shared/logger';
import type { EncryptionKey } from './config';
import { encryptedColumnsOf, isNumericEncryptedColumn } from './encryptedFields';
import { decryptValue, encryptValue, isEncryptedValue } from './fieldCipher';

export type RecordRow = object;

/** The column's new value, or undefined to leave the column as it is (absent ones stay absent). */
type ColumnChange = (column: string, value: unknown, key: EncryptionKey) => Promise<unknown>;

/** A copy of the row with the table's listed columns changed; the row itself without columns or key. */
async function changeListedColumns<T extends RecordRow>(
  table: string,
  row: T,
  key: EncryptionKey | null | undefined,
  change: ColumnChange,
): Promise<T> {
  const columns = encryptedColumnsOf(table);
  if (!columns || !key) return row;
  const copy = { ...row } as Record<string, unknown>;
  await Promise.all(
    columns.map(async (column) => {
      const changed = await change(column, copy[column], key);
      if (changed !== undefined) copy[column] = changed;
    }),
  );
  return copy as T;
}

/**
 * Encrypts the listed columns: a non-empty text as it stands, a number as its
 * shortest round-trip decimal text. NULL, empty and absent values stay.
 * An already encrypted text is encrypted again, so pass plain rows.
 */
export function encryptRecord<T extends RecordRow>(table: string, row: T, key: EncryptionKey | null | undefined): Promise<T> {
  return changeListedColumns(table, row, key, async (_column, value, activeKey) => {
    if (typeof value === 'string' && value !== '') return encryptValue(value, activeKey);
    if (typeof value === 'number') return encryptValue(String(value), activeKey);
    return undefined;
  });
}

/** The number at the start of a decrypted text (parseFloat's prefix rule); 0 when there is none. */
function leadingNumber(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isNaN(value) ? 0 : value;
}

type DecryptFailure = (column: string, failure: unknown) => unknown;

function decryptColumns<T extends RecordRow>(
  table: string,
  row: T,
  key: EncryptionKey | null | undefined,
  onFailure: DecryptFailure,
): Promise<T> {
  return changeListedColumns(table, row, key, async (column, value, activeKey) => {
    if (!isEncryptedValue(value)) return undefined;
    const numeric = isNumericEncryptedColumn(table, column);
    try {
      const plain = await decryptValue(value, activeKey);
      return numeric ? leadingNumber(plain) : plain;
    } catch (failure) {
      return onFailure(column, failure) ?? (numeric ? 0 : value);
    }
  });
}

/**
 * Decrypts the listed columns that hold encrypted text. A value that does not
 * decrypt is logged (column name only) and reads as 0 for an amount, or keeps
 * its stored text; the rest of the row still decrypts.
 */
export function decryptRecord<T extends RecordRow>(table: string, row: T, key: EncryptionKey | null | undefined): Promise<T> {
  return decryptColumns(table, row, key, (column, failure) => {
    logger.error(`[FieldEncryption] Failed to decrypt field ${column}:`, failure);
    return undefined;
  });
}

/** Like decryptRecord, but a value that does not decrypt raises, naming the table and column. */
export function decryptRecordStrict<T extends RecordRow>(table: string, row: T, key: EncryptionKey): Promise<T> {
  return decryptColumns(table, row, key, (column) => {
    throw new Error(`A value in ${table}.${column} does not decrypt with the current key`);
  });
}
