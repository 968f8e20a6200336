// Whole-row encryption and decryption over the columns of ENCRYPTED_FIELDS.

import { logger } from '../../shared/logger';
import type { EncryptionKey } from './config';
import { encryptedColumnsOf, isNumericEncryptedColumn } from './encryptedFields';
import { decryptValue, encryptValue, isEncryptedValue } from './fieldCipher';

export type RecordRow = object;

/**
 * Encrypts the listed columns: a non-empty text as it stands, a number as its
 * shortest round-trip decimal text. NULL, empty and absent values stay.
 * An already encrypted text is encrypted again, so pass plain rows.
 */
export async function encryptRecord<T extends RecordRow>(table: string, row: T, key: EncryptionKey | null | undefined): Promise<T> {
  const columns = encryptedColumnsOf(table);
  if (!columns || !key) return row;
  const copy = { ...row } as Record<string, unknown>;
  await Promise.all(
    columns.map(async (column) => {
      const value = copy[column];
      if (typeof value === 'string' && value !== '') copy[column] = await encryptValue(value, key);
      else if (typeof value === 'number') copy[column] = await encryptValue(String(value), key);
    }),
  );
  return copy as T;
}

/** The number at the start of a decrypted text (parseFloat's prefix rule); 0 when there is none. */
function leadingNumber(text: string): number {
  const value = Number.parseFloat(text);
  return Number.isNaN(value) ? 0 : value;
}

type DecryptFailure = (column: string, failure: unknown) => unknown;

async function decryptColumns<T extends RecordRow>(
  table: string,
  row: T,
  key: EncryptionKey | null | undefined,
  onFailure: DecryptFailure,
): Promise<T> {
  const columns = encryptedColumnsOf(table);
  if (!columns || !key) return row;
  const copy = { ...row } as Record<string, unknown>;
  await Promise.all(
    columns.map(async (column) => {
      const value = copy[column];
      if (!isEncryptedValue(value)) return;
      const numeric = isNumericEncryptedColumn(table, column);
      try {
        const plain = await decryptValue(value, key);
        copy[column] = numeric ? leadingNumber(plain) : plain;
      } catch (failure) {
        copy[column] = onFailure(column, failure) ?? (numeric ? 0 : value);
      }
    }),
  );
  return copy as T;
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
