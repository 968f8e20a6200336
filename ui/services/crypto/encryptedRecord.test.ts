import { afterEach, describe, expect, it, vi } from 'vitest';

import { decryptRecord, decryptRecordStrict, encryptRecord } from './encryptedRecord';
import { decryptValue, encryptValue, isEncryptedValue } from './fieldCipher';

const KEY = 'e76b56577a32661c86f4ad039730ef3754bedeb67db8f64c8dc2b4699d9c4aa2';
const OTHER_KEY = '00'.repeat(32);

const assetRow = {
  id: 'a1',
  portfolio_id: 'p1',
  description: 'Brokerage account',
  category: 'STOCKS',
  market_value: 1250.5,
  cost: null,
  notes: '',
  currency: 'USD',
};

afterEach(() => vi.restoreAllMocks());

describe('encryptRecord', () => {
  it('encrypts texts and amounts of the listed columns only', async () => {
    const stored = await encryptRecord('assets', assetRow, KEY);
    expect(isEncryptedValue(stored.description)).toBe(true);
    expect(await decryptValue(stored.market_value as unknown as string, KEY)).toBe('1250.5');
    expect(stored).toMatchObject({ id: 'a1', portfolio_id: 'p1', category: 'STOCKS', currency: 'USD', cost: null, notes: '' });
  });

  it.each([
    [1e21, '1e+21'],
    [1e-7, '1e-7'],
    [0.000001, '0.000001'],
    [0.1 + 0.2, '0.30000000000000004'],
    [-0, '0'],
    [Number.NaN, 'NaN'],
    [Number.POSITIVE_INFINITY, 'Infinity'],
  ])('writes the amount %d as %j', async (amount, text) => {
    const stored = await encryptRecord('incomes', { amount }, KEY);
    expect(await decryptValue(stored.amount as unknown as string, KEY)).toBe(text);
  });

  it.each([
    ['no key', 'assets', null],
    ['a table without encrypted columns', 'exchange_rates', KEY],
  ])('returns the row itself with %s', async (_case, table, key) => {
    expect(await encryptRecord(table, assetRow, key)).toBe(assetRow);
    expect(await decryptRecord(table, assetRow, key)).toBe(assetRow);
  });
});

describe('decryptRecord', () => {
  it('turns an encrypted row back into the plain one', async () => {
    const stored = await encryptRecord('assets', assetRow, KEY);
    expect(await decryptRecord('assets', stored, KEY)).toEqual(assetRow);
  });

  it.each([
    ['1250.5', 1250.5],
    ['-3e2', -300],
    ['Infinity', Number.POSITIVE_INFINITY],
    ['12.5 EUR', 12.5],
    ['NaN', 0],
    ['twelve', 0],
  ])('reads the decrypted amount text %j as %d', async (text, amount) => {
    const row = { amount: await encryptValue(text, KEY) };
    expect((await decryptRecord('expenses', row, KEY)).amount).toBe(amount);
  });

  it('passes plain values of rows written before encryption', async () => {
    expect(await decryptRecord('assets', assetRow, KEY)).toEqual(assetRow);
  });

  it('logs a value that does not decrypt by column name only, amount 0, text kept', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const stored = await encryptRecord('assets', assetRow, OTHER_KEY);
    const read = await decryptRecord('assets', stored, KEY);
    expect(read.market_value).toBe(0);
    expect(read.description).toBe(stored.description);
    expect(errors.mock.calls.map((call) => call[0])).toEqual(
      expect.arrayContaining(['[FieldEncryption] Failed to decrypt field description:', '[FieldEncryption] Failed to decrypt field market_value:']),
    );
    expect(JSON.stringify(errors.mock.calls.map((call) => String(call[1])))).not.toContain('Brokerage');
  });
});

describe('decryptRecordStrict', () => {
  it('names the table and column of a value that does not decrypt', async () => {
    const stored = await encryptRecord('liabilities', { description: 'Mortgage', current_balance: 5 }, OTHER_KEY);
    await expect(decryptRecordStrict('liabilities', stored, KEY)).rejects.toThrow(/liabilities\.(description|current_balance)/);
  });
});
