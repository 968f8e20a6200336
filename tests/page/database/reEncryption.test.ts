import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { decryptValue, ENCRYPTED_FIELDS, encryptValue, reEncryptDatabase } from '../../../ui/services/crypto';
import { databaseService, setEncryptionKey, type SqlRow } from '../../../ui/services/database';
import { freshDatabase, useStorageHost } from '../state/support';
import {
  KEY,
  OTHER_KEY,
  rawExecute,
  rawRows,
  sampleAsset,
  sampleLiability,
  samplePortfolio,
  saveSampleRecords,
} from './fixtures';

const TABLES = Object.keys(ENCRYPTED_FIELDS);

const host = useStorageHost();
beforeEach(async () => {
  setEncryptionKey(KEY);
  await saveSampleRecords();
  await databaseService.saveAsset(sampleAsset({ id: 'a2', description: 'Second', notes: undefined }));
});
afterEach(() => vi.restoreAllMocks());

async function opens(value: unknown, key: string): Promise<string | undefined> {
  return decryptValue(String(value), key).catch(() => undefined);
}

async function readAll() {
  const id = samplePortfolio().id;
  return {
    portfolios: await databaseService.getAllPortfolios(),
    assets: await databaseService.getAssets(id),
    liabilities: await databaseService.getLiabilities(id),
    incomes: await databaseService.getIncomes(id),
    expenses: await databaseService.getExpenses(id),
  };
}

async function snapshot(): Promise<SqlRow[][]> {
  return Promise.all(TABLES.map((table) => rawRows(table)));
}

describe('reEncryptDatabase', () => {
  it('moves every encrypted value to the new key and leaves plain columns as they were', async () => {
    const readBefore = await readAll();
    const before = await snapshot();
    await reEncryptDatabase(KEY, OTHER_KEY);
    const after = await snapshot();
    for (const [t, table] of TABLES.entries()) {
      const encrypted: readonly string[] = ENCRYPTED_FIELDS[table as keyof typeof ENCRYPTED_FIELDS];
      for (const [r, row] of after[t]!.entries()) {
        for (const [column, value] of Object.entries(row)) {
          const old = before[t]![r]![column];
          if (!encrypted.includes(column) || old === null) {
            expect(value, `${table}.${column}`).toEqual(old);
            continue;
          }
          const plain = await decryptValue(String(old), KEY);
          expect(await opens(value, OTHER_KEY), `${table}.${column}`).toBe(plain);
          expect(await opens(value, KEY), `${table}.${column}`).not.toBe(plain);
        }
      }
    }
    setEncryptionKey(OTHER_KEY);
    expect(await readAll()).toEqual(readBefore);
  });

  it('re-encrypts an empty database without error', async () => {
    await freshDatabase(host());
    await reEncryptDatabase(KEY, OTHER_KEY);
    expect(await snapshot()).toEqual(TABLES.map(() => []));
  });

  it('aborts before any write when a value does not decrypt under the old key, naming where', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await rawExecute('UPDATE incomes SET notes = $1', [await encryptValue('under a third key', 'cd'.repeat(32))]);
    const before = await snapshot();
    await expect(reEncryptDatabase(KEY, OTHER_KEY)).rejects.toThrow('incomes.notes');
    expect(await snapshot()).toEqual(before);
  });

  it('rolls every row back when a write fails part-way', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await rawExecute("CREATE TRIGGER refuse_update BEFORE UPDATE ON expenses BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    const before = await snapshot();
    await expect(reEncryptDatabase(KEY, OTHER_KEY)).rejects.toThrow('disk says no');
    expect(await snapshot()).toEqual(before);
    expect(errors).toHaveBeenCalledWith('[EncryptedStorage] Database re-encryption failed:', expect.any(Error));
    setEncryptionKey(KEY);
    expect((await databaseService.getLiabilities(samplePortfolio().id))[0]).toEqual(sampleLiability());
  });

  it('refuses a column that is not on the allowed list', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await rawExecute('ALTER TABLE assets ADD COLUMN surprise TEXT');
    await expect(reEncryptDatabase(KEY, OTHER_KEY)).rejects.toThrow('Invalid field name for table assets: surprise');
  });
});
