import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { decryptValue, ENCRYPTED_FIELDS, encryptValue, keySession } from '../../../ui/services/crypto';
import { databaseService, reEncryptDatabase, type SqlRow } from '../../../ui/services/database';
import { freshDatabase, storageHostForFile } from '../state/support';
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

const host = storageHostForFile();
beforeEach(async () => {
  keySession.open(KEY);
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
    keySession.open(OTHER_KEY);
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
    await rawExecute(
      "CREATE TRIGGER refuse_update BEFORE UPDATE ON expenses BEGIN SELECT RAISE(ABORT, 'disk says no'); END",
    );
    const before = await snapshot();
    await expect(reEncryptDatabase(KEY, OTHER_KEY)).rejects.toThrow('disk says no');
    expect(await snapshot()).toEqual(before);
    expect(errors).toHaveBeenCalledWith('[EncryptedStorage] Database re-encryption failed:', expect.any(Error));
    keySession.open(KEY);
    expect((await databaseService.getLiabilities(samplePortfolio().id))[0]).toEqual(sampleLiability());
  });

  // Guards against rows beyond one write statement's share staying under the old key.
  it('moves every row of a table too large for one write statement', async () => {
    const rows = 10_001;
    await rawExecute(
      `INSERT INTO incomes (id, portfolio_id, description, category, amount, created_at, updated_at)
       WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${rows})
       SELECT 'bulk-' || i, $1, $2, 'SALARY', $3, 'x', 'x' FROM n`,
      [samplePortfolio().id, await encryptValue('Bulk', KEY), await encryptValue('12.5', KEY)],
    );
    await reEncryptDatabase(KEY, OTHER_KEY);
    const bulk = await rawRows('incomes', "WHERE id LIKE 'bulk-%'");
    expect(bulk).toHaveLength(rows);
    const opened = await Promise.all(
      bulk.map(async (row) => [await opens(row.description, OTHER_KEY), await opens(row.amount, OTHER_KEY)]),
    );
    expect(opened.filter(([description, amount]) => description === 'Bulk' && amount === '12.5')).toHaveLength(rows);
  });

  it('refuses a column that is not on the allowed list', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await rawExecute('ALTER TABLE assets ADD COLUMN surprise TEXT');
    await expect(reEncryptDatabase(KEY, OTHER_KEY)).rejects.toThrow('Invalid field name for table assets: surprise');
  });
});
