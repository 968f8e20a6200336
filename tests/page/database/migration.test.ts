import { beforeEach, describe, expect, it } from 'vitest';

import { decryptValue, encryptValue, isEncryptedValue } from '../../../ui/services/crypto';
import { closeDatabase, databaseService, initializeDatabase, setEncryptionKey } from '../../../ui/services/database';
import { useStorageHost } from '../state/support';
import {
  KEY,
  OTHER_KEY,
  rawExecute,
  rawRows,
  sampleIncome,
  samplePortfolio,
  saveSampleRecords,
} from './fixtures';

useStorageHost();
// Rows written before any PIN existed: every value plain.
beforeEach(saveSampleRecords);

describe('the one-time encryption of plain item values', () => {
  it('encrypts every listed item value once, leaves portfolios, and records the marker', async () => {
    await initializeDatabase(KEY);
    const [asset] = await rawRows('assets');
    expect(await decryptValue(String(asset?.market_value), KEY)).toBe('1250.5');
    expect(await decryptValue(String(asset?.notes), KEY)).toBe('Key: 🔑 in the shed');
    expect(asset).toMatchObject({ category: 'REAL_ESTATE', currency: 'CHF', asset_type_description: 'Boathouse' });
    const [income] = await rawRows('incomes');
    expect(await decryptValue(String(income?.tax_rate), KEY)).toBe('22.5');
    expect(await decryptValue(String(income?.details), KEY)).toBe('Summer lettings');
    expect(await rawRows('portfolios')).toMatchObject([{ name: 'Family office' }]);
    const [marker] = await rawRows('migration_metadata');
    expect(marker).toMatchObject({ key: 'numeric_field_encryption_v1', value: 'completed' });
    expect(String(marker?.updated_at)).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);

    setEncryptionKey(KEY);
    expect(await databaseService.getIncomes(samplePortfolio().id)).toEqual([sampleIncome()]);
  });

  it('encrypts the plain amounts of a row whose texts are already encrypted, and no value twice', async () => {
    const encryptedName = await encryptValue('Lake house', KEY);
    await rawExecute('UPDATE assets SET description = $1', [encryptedName]);
    await initializeDatabase(KEY);
    const [asset] = await rawRows('assets');
    expect(asset?.description).toBe(encryptedName);
    expect(await decryptValue(String(asset?.cost), KEY)).toBe('300000');
  });

  it('does nothing on a later run, with the same or another key', async () => {
    await initializeDatabase(KEY);
    const first = await rawRows('assets');
    await rawExecute("UPDATE liabilities SET notes = 'typed later, plain'");
    await closeDatabase();
    await initializeDatabase(OTHER_KEY);
    expect(await rawRows('assets')).toEqual(first);
    expect(await rawRows('liabilities')).toMatchObject([{ notes: 'typed later, plain' }]);
  });

  it('finishes a migration that stopped part-way without touching what was done', async () => {
    await initializeDatabase(KEY);
    const done = await rawRows('assets');
    await rawExecute('DELETE FROM migration_metadata');
    await rawExecute("UPDATE expenses SET amount = 185.5, notes = 'Standing order'");
    await initializeDatabase(KEY);
    expect(await rawRows('assets')).toEqual(done);
    const [expense] = await rawRows('expenses');
    expect(isEncryptedValue(expense?.amount)).toBe(true);
    expect(await decryptValue(String(expense?.notes), KEY)).toBe('Standing order');
  });

  it('leaves a column that is not on the allowed list out of its update', async () => {
    await rawExecute('ALTER TABLE assets ADD COLUMN "surprise; DROP TABLE portfolios" TEXT');
    await initializeDatabase(KEY);
    const [asset] = await rawRows('assets');
    expect(isEncryptedValue(asset?.description)).toBe(true);
    expect(await rawRows('portfolios')).toHaveLength(1);
  });
});
