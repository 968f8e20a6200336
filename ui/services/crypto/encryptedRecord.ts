// Whole-row encryption and decryption over the columns of ENCRYPTED_FIELDS.
// The list forms cipher a whole read or write in one synchronous pass with
// one key schedule; the single-row forms are the same work on one row.

import type { UnreadableValues } from '../../shared/domain/unreadable';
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
function changeListedColumns<T extends RecordRow>(
  table: string,
  rows: readonly T[],
  key: EncryptionKey | null | undefined,
  change: ColumnsChange,
): T[] {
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
 * values stay. An already encrypted text is encrypted again, so pass plain
 * rows. A value that could not be read when the row was (the row's
 * `unreadable`) goes back as it was stored, unless a new value took its place.
 */
export function encryptRecords<T extends RecordRow>(
  table: string,
  rows: readonly T[],
  key: EncryptionKey | null | undefined,
): T[] {
  const sealed = changeListedColumns(table, rows, key, (_columns, values, cipherKey) => {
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
  rows.forEach((row, index) => {
    const { unreadable } = row as { unreadable?: UnreadableValues };
    if (unreadable)
      keepUnreadable(table, row as Record<string, unknown>, unreadable, sealed[index] as Record<string, unknown>);
  });
  return sealed;
}

/**
 * A new value replaces one that could not be read only when it is one: a
 * finite amount, or a text other than the stored one. An empty field or a
 * guess such as NaN or 0 in its place keeps what is stored.
 */
function replacesUnreadable(table: string, column: string, value: unknown, stored: string): boolean {
  if (isNumericEncryptedColumn(table, column)) return typeof value === 'number' && Number.isFinite(value);
  return typeof value === 'string' && value !== '' && value !== stored;
}

function keepUnreadable(
  table: string,
  plain: Record<string, unknown>,
  unreadable: UnreadableValues,
  sealed: Record<string, unknown>,
): void {
  for (const [column, stored] of Object.entries(unreadable)) {
    if (!replacesUnreadable(table, column, plain[column], stored)) sealed[column] = stored;
  }
}

/** The number at the start of a decrypted text (parseFloat's prefix rule); 0 when there is none. */
function leadingNumber(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isNaN(value) ? 0 : value;
}

type DecryptFailure = (column: string, failure: unknown, row: number, stored: unknown) => unknown;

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
      return onFailure(columns[column]!, opened.failure, Math.floor(at / columns.length), values[at]);
    });
  });
}

/**
 * Decrypts the listed columns that hold encrypted text, in every row. A value
 * that does not decrypt is logged (column name only) and reads as NaN for an
 * amount, never as 0, or keeps its stored text; the row lists it with its
 * stored text under `unreadable`, so that a save keeps it. The rest of the
 * rows still decrypt.
 */
export function decryptRecords<T extends RecordRow>(
  table: string,
  rows: readonly T[],
  key: EncryptionKey | null | undefined,
): T[] {
  const unreadable = new Map<number, UnreadableValues>();
  const opened = decryptColumns(table, rows, key, (column, failure, row, stored) => {
    logger.error(`[FieldEncryption] Failed to decrypt field ${column}:`, failure);
    unreadable.set(row, { ...unreadable.get(row), [column]: String(stored) });
    // A value that arrived as its bytes keeps its stored text too.
    return isNumericEncryptedColumn(table, column) ? Number.NaN : String(stored);
  });
  for (const [row, values] of unreadable) (opened[row] as { unreadable?: UnreadableValues }).unreadable = values;
  return opened;
}

/** Like decryptRecords, but a value that does not decrypt raises, naming the table and column. */
export function decryptRecordsStrict<T extends RecordRow>(table: string, rows: readonly T[], key: EncryptionKey): T[] {
  return decryptColumns(table, rows, key, (column) => {
    throw new Error(`A value in ${table}.${column} does not decrypt with the current key`);
  });
}

// The single-row forms keep their asynchronous signatures for their callers;
// without columns or key they hand back the row itself.

function single<T extends RecordRow>(
  table: string,
  row: T,
  key: EncryptionKey | null | undefined,
  work: (rows: T[]) => T[],
): Promise<T> {
  if (!encryptedColumnsOf(table) || !key) return Promise.resolve(row);
  try {
    return Promise.resolve(work([row])[0]!);
  } catch (failure) {
    return Promise.reject(failure);
  }
}

export function encryptRecord<T extends RecordRow>(
  table: string,
  row: T,
  key: EncryptionKey | null | undefined,
): Promise<T> {
  return single(table, row, key, (rows) => encryptRecords(table, rows, key));
}

export function decryptRecord<T extends RecordRow>(
  table: string,
  row: T,
  key: EncryptionKey | null | undefined,
): Promise<T> {
  return single(table, row, key, (rows) => decryptRecords(table, rows, key));
}

export function decryptRecordStrict<T extends RecordRow>(table: string, row: T, key: EncryptionKey): Promise<T> {
  return single(table, row, key, (rows) => decryptRecordsStrict(table, rows, key));
}
