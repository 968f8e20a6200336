import { beforeEach, describe, expect, it } from 'vitest';

import { decryptValue, encryptValue, isEncryptedValue, keySession } from '../../../ui/services/crypto';
import { closeDatabase, databaseService, getDatabase, initializeDatabase } from '../../../ui/services/database';
import { migrateNumericFieldEncryption } from '../../../ui/services/database/migrations';
import { CREATE_MIGRATION_METADATA } from '../../../ui/services/database/schema';
import { storageHostForFile } from '../state/support';
import { KEY, OTHER_KEY, rawExecute, rawRows, sampleIncome, samplePortfolio, saveSampleRecords } from './fixtures';

storageHostForFile();
// Rows written before any PIN existed: every value plain.
beforeEach(saveSampleRecords);

describe('the one-time encryption of plain item values', () => {
  // Guards against portfolio names and custom asset types staying readable in the file.
  it('encrypts every listed value once, portfolio texts and asset types too, and records the markers', async () => {
    await initializeDatabase(KEY);
    const [asset] = await rawRows('assets');
    expect(await decryptValue(String(asset?.market_value), KEY)).toBe('1250.5');
    expect(await decryptValue(String(asset?.notes), KEY)).toBe('Key: 🔑 in the shed');
    expect(await decryptValue(String(asset?.asset_type_description), KEY)).toBe('Boathouse');
    expect(asset).toMatchObject({ category: 'REAL_ESTATE', currency: 'CHF' });
    const [income] = await rawRows('incomes');
    expect(await decryptValue(String(income?.tax_rate), KEY)).toBe('22.5');
    expect(await decryptValue(String(income?.details), KEY)).toBe('Summer lettings');
    const [portfolio] = await rawRows('portfolios');
    expect(await decryptValue(String(portfolio?.name), KEY)).toBe('Family office');
    expect(await decryptValue(String(portfolio?.description), KEY)).toBe('Main statement');
    const markers = await rawRows('migration_metadata');
    expect(markers.map((marker) => [marker.key, marker.value])).toEqual([
      ['numeric_field_encryption_v1', 'completed'],
      ['text_field_encryption_v2', 'completed'],
    ]);
    expect(String(markers[0]?.updated_at)).toMatch(/^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$/);

    keySession.open(KEY);
    expect(await databaseService.getIncomes(samplePortfolio().id)).toEqual([sampleIncome()]);
    expect(await databaseService.getAssets(samplePortfolio().id)).toMatchObject([
      { assetTypeDescription: 'Boathouse' },
    ]);
  });

  it('encrypts the portfolio texts of a database whose item values an older version already encrypted', async () => {
    await rawExecute(CREATE_MIGRATION_METADATA);
    await rawExecute(
      "INSERT INTO migration_metadata VALUES ('numeric_field_encryption_v1', 'completed', datetime('now'))",
    );
    await initializeDatabase(KEY);
    const [portfolio] = await rawRows('portfolios');
    expect(await decryptValue(String(portfolio?.name), KEY)).toBe('Family office');
  });

  it('still reads values an older version stored plain', async () => {
    keySession.open(KEY);
    expect(await databaseService.getAssets(samplePortfolio().id)).toMatchObject([
      { assetTypeDescription: 'Boathouse', marketValue: 1250.5 },
    ]);
    expect(await databaseService.getPortfolio(samplePortfolio().id)).toMatchObject({ name: 'Family office' });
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

  it('migrates on its own only under a key, and only once', async () => {
    const connection = await getDatabase();
    const plain = await rawRows('assets');
    await migrateNumericFieldEncryption(connection, null);
    expect(await rawRows('assets')).toEqual(plain);
    await migrateNumericFieldEncryption(connection, KEY);
    const [asset] = await rawRows('assets');
    expect(await decryptValue(String(asset?.market_value), KEY)).toBe('1250.5');
    await migrateNumericFieldEncryption(connection, OTHER_KEY);
    expect(await rawRows('assets')).toEqual([asset]);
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
