// Whole-row encryption and decryption over the columns of ENCRYPTED_FIELDS.
// The list forms cipher a whole read or write in one synchronous pass with
// one key schedule; the single-row forms are the same work on one row.

import { logger } from '../../shared/logger';
import type { EncryptionKey } from './config';
import { encryptedColumnsOf, isNumericEncryptedColumn } from './encryptedFields';
import { decryptEncryptedValues, encryptValues } from './fieldCipher';

export type RecordRow = object;

/**
 * The new value of each listed column of each row (row by row, columns in
 * list order, absent columns as undefined), or undefined to leave it as it
 * is (absent ones stay absent). One call per list, so a read or write is
 * ciphered as one batch.
 */
type ColumnsChange = (columns: readonly string[], values: readonly unknown[], key: EncryptionKey) => readonly unknown[];

/** A copy of each row with the table's listed columns changed; the rows themselves without columns or key. */
function changeListedColumns<T extends RecordRow>(table: string, rows: readonly T[], key: EncryptionKey | null | undefined, change: ColumnsChange): T[] {
  const columns = encryptedColumnsOf(table);
  if (!columns || !key) return [...rows];
  const values: unknown[] = [];
  for (const row of rows) for (const column of columns) values.push((row as Record<string, unknown>)[column]);
  const changed = change(columns, values, key);
  let at = 0;
  return rows.map((row) => {
    const copy = { ...row } as Record<string, unknown>;
    for (const column of columns) {
      const value = changed[at++];
      if (value !== undefined) copy[column] = value;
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
  return changeListedColumns(table, rows, key, (_columns, values, cipherKey) => {
    const plainAt: number[] = [];
    const plains: string[] = [];
    values.forEach((value, at) => {
      if ((typeof value === 'string' && value !== '') || typeof value === 'number') {
        plainAt.push(at);
        plains.push(String(value));
      }
    });
    const changed = new Array<unknown>(values.length);
    encryptValues(plains, cipherKey).forEach((sealed, i) => (changed[plainAt[i]!] = sealed));
    return changed;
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
  return changeListedColumns(table, rows, key, (columns, values, cipherKey) => {
    const numeric = columns.map((column) => isNumericEncryptedColumn(table, column));
    return decryptEncryptedValues(values, cipherKey).map((opened, at) => {
      if (opened === undefined) return undefined;
      const column = at % columns.length;
      if (typeof opened === 'string') return numeric[column] ? leadingNumber(opened) : opened;
      return onFailure(columns[column]!, opened.failure) ?? (numeric[column] ? 0 : values[at]);
    });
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
