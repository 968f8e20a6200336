// Whole-row encryption and decryption over the columns of ENCRYPTED_FIELDS.
// The list forms cipher a whole read or write in one synchronous pass with
// one key schedule; the single-row forms are the same work on one row.

import { logger } from '../../shared/logger';
import type { EncryptionKey } from './config';
import { encryptedColumnsOf, isNumericEncryptedColumn } from './encryptedFields';
import { isEncryptedValue, valueCipher, type ValueCipher } from './fieldCipher';

export type RecordRow = object;

/** The column's new value, or undefined to leave the column as it is (absent ones stay absent). */
type ColumnChange = (column: string, value: unknown) => unknown;

/** A copy of each row with the table's listed columns changed; the rows themselves without columns or key. */
function changeListedColumns<T extends RecordRow>(
  table: string,
  rows: readonly T[],
  key: EncryptionKey | null | undefined,
  change: (cipher: ValueCipher) => ColumnChange,
): T[] {
  const columns = encryptedColumnsOf(table);
  if (!columns || !key) return [...rows];
  const changeColumn = change(valueCipher(key));
  return rows.map((row) => {
    const copy = { ...row } as Record<string, unknown>;
    for (const column of columns) {
      const changed = changeColumn(column, copy[column]);
      if (changed !== undefined) copy[column] = changed;
    }
    return copy as T;
  });
}

/**
 * Encrypts the listed columns of every row: a non-empty text as it stands, a
 * number as its shortest round-trip decimal text. NULL, empty and absent
 * values stay. An already encrypted text is encrypted again, so pass plain rows.
 */
export function encryptRecords<T extends RecordRow>(table: string, rows: readonly T[], key: EncryptionKey | null | undefined): T[] {
  return changeListedColumns(table, rows, key, (cipher) => (_column, value) => {
    if (typeof value === 'string' && value !== '') return cipher.encrypt(value);
    if (typeof value === 'number') return cipher.encrypt(String(value));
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
  rows: readonly T[],
  key: EncryptionKey | null | undefined,
  onFailure: DecryptFailure,
): T[] {
  return changeListedColumns(table, rows, key, (cipher) => (column, value) => {
    if (!isEncryptedValue(value)) return undefined;
    const numeric = isNumericEncryptedColumn(table, column);
    try {
      const plain = cipher.decrypt(value);
      return numeric ? leadingNumber(plain) : plain;
    } catch (failure) {
      return onFailure(column, failure) ?? (numeric ? 0 : value);
    }
  });
}

/**
 * Decrypts the listed columns that hold encrypted text, in every row. A value
 * that does not decrypt is logged (column name only) and reads as 0 for an
 * amount, or keeps its stored text; the rest of the rows still decrypt.
 */
export function decryptRecords<T extends RecordRow>(table: string, rows: readonly T[], key: EncryptionKey | null | undefined): T[] {
  return decryptColumns(table, rows, key, (column, failure) => {
    logger.error(`[FieldEncryption] Failed to decrypt field ${column}:`, failure);
    return undefined;
  });
}

/** Like decryptRecords, but a value that does not decrypt raises, naming the table and column. */
export function decryptRecordsStrict<T extends RecordRow>(table: string, rows: readonly T[], key: EncryptionKey): T[] {
  return decryptColumns(table, rows, key, (column) => {
    throw new Error(`A value in ${table}.${column} does not decrypt with the current key`);
  });
}

// The single-row forms keep their asynchronous signatures for their callers;
// without columns or key they hand back the row itself.

function single<T extends RecordRow>(table: string, row: T, key: EncryptionKey | null | undefined, work: (rows: T[]) => T[]): Promise<T> {
  if (!encryptedColumnsOf(table) || !key) return Promise.resolve(row);
  try {
    return Promise.resolve(work([row])[0]!);
  } catch (failure) {
    return Promise.reject(failure);
  }
}

export function encryptRecord<T extends RecordRow>(table: string, row: T, key: EncryptionKey | null | undefined): Promise<T> {
  return single(table, row, key, (rows) => encryptRecords(table, rows, key));
}

export function decryptRecord<T extends RecordRow>(table: string, row: T, key: EncryptionKey | null | undefined): Promise<T> {
  return single(table, row, key, (rows) => decryptRecords(table, rows, key));
}

export function decryptRecordStrict<T extends RecordRow>(table: string, row: T, key: EncryptionKey): Promise<T> {
  return single(table, row, key, (rows) => decryptRecordsStrict(table, rows, key));
}
