import { afterEach, describe, expect, it, vi } from 'vitest';

import { decryptRecord, decryptRecords, decryptRecordStrict, encryptRecord, encryptRecords } from './encryptedRecord';
import { ENCRYPTED_FIELDS, NUMERIC_ENCRYPTED_FIELDS, type EncryptedTable } from './encryptedFields';
import { decryptValue, encryptValue, isEncryptedValue } from './fieldCipher';
import { SealedBytes } from './sealedBytes';
import { paddedBase64ToBytes } from '../../shared/codec';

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
    expect(stored).toMatchObject({
      id: 'a1',
      portfolio_id: 'p1',
      category: 'STOCKS',
      currency: 'USD',
      cost: null,
      notes: '',
    });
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

  const encryptedColumns = (Object.keys(ENCRYPTED_FIELDS) as EncryptedTable[]).flatMap((table) =>
    ENCRYPTED_FIELDS[table].map((column) => [table, column] as const),
  );
  it.each(encryptedColumns)(
    'reads %s.%s back as a number exactly when it is a numeric column',
    async (table, column) => {
      const numeric = (NUMERIC_ENCRYPTED_FIELDS[table] as readonly string[]).includes(column);
      const row = { [column]: await encryptValue('42 units', KEY) };
      expect((await decryptRecord(table, row, KEY))[column]).toBe(numeric ? 42 : '42 units');
    },
  );

  it('passes plain values of rows written before encryption', async () => {
    expect(await decryptRecord('assets', assetRow, KEY)).toEqual(assetRow);
  });

  it('logs a value that does not decrypt by column name only, amount NaN, text kept, both listed with their stored texts', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const stored = await encryptRecord('assets', assetRow, OTHER_KEY);
    const read = await decryptRecord('assets', stored, KEY);
    expect(read.market_value).toBeNaN();
    expect(read.description).toBe(stored.description);
    expect((read as { unreadable?: unknown }).unreadable).toMatchObject({
      description: stored.description,
      market_value: stored.market_value,
    });
    expect(errors.mock.calls.map((call) => call[0])).toEqual(
      expect.arrayContaining([
        '[FieldEncryption] Failed to decrypt field description:',
        '[FieldEncryption] Failed to decrypt field market_value:',
      ]),
    );
    expect(JSON.stringify(errors.mock.calls.map((call) => String(call[1])))).not.toContain('Brokerage');
  });
});

describe('decryptRecordStrict', () => {
  it('names the table and column of a value that does not decrypt', async () => {
    const stored = await encryptRecord('liabilities', { description: 'Mortgage', current_balance: 5 }, OTHER_KEY);
    await expect(decryptRecordStrict('liabilities', stored, KEY)).rejects.toThrow(
      /liabilities\.(description|current_balance)/,
    );
  });
});

describe('encryptRecords and decryptRecords', () => {
  const rows = Array.from({ length: 5 }, (_, i) => ({
    ...assetRow,
    id: `a${i}`,
    description: `Holding ${i}`,
    market_value: i * 1.5,
  }));

  it('give each row what the single-row forms give, in order, as new rows', async () => {
    const stored = encryptRecords('assets', rows, KEY);
    expect(stored).toHaveLength(rows.length);
    expect(stored.every((row, i) => row !== rows[i] && isEncryptedValue(row.description))).toBe(true);
    expect(decryptRecords('assets', stored, KEY)).toEqual(rows);
    expect(await Promise.all(stored.map((row) => decryptRecord('assets', row, KEY)))).toEqual(rows);
  });

  it('decrypt the other rows when one holds a value under another key', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const stored = encryptRecords('assets', rows, KEY);
    stored[2] = encryptRecords('assets', [rows[2]!], OTHER_KEY)[0]!;
    const read = decryptRecords('assets', stored, KEY);
    expect(read.map((row) => row.market_value)).toEqual([0, 1.5, NaN, 4.5, 6]);
    expect(read[3]).toEqual(rows[3]);
    expect(read.map((row) => Object.keys((row as { unreadable?: object }).unreadable ?? {}).length > 0)).toEqual([
      false,
      false,
      true,
      false,
      false,
    ]);
  });

  /** A stored value as a packed read hands it over: its IV and ciphertext bytes inside a larger answer. */
  function asBytes(text: unknown): SealedBytes {
    const [iv, cipher] = String(text)
      .split(':')
      .map((part) => paddedBase64ToBytes(part));
    const answer = new Uint8Array(3 + iv!.length + cipher!.length);
    answer.set(iv!, 3);
    answer.set(cipher!, 3 + iv!.length);
    return new SealedBytes(answer, 3, iv!.length, cipher!.length);
  }

  it('read values that arrive as their bytes as they read their texts, one that does not decrypt kept as its stored text', () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const stored = encryptRecords('assets', rows, KEY);
    stored[2] = encryptRecords('assets', [rows[2]!], OTHER_KEY)[0]!;
    const packed = stored.map((row) => ({
      ...row,
      description: asBytes(row.description),
      market_value: asBytes(row.market_value),
    }));

    const read = decryptRecords('assets', packed, KEY);

    expect(read).toEqual(decryptRecords('assets', stored, KEY));
    expect(read[2]).toMatchObject({
      description: stored[2].description,
      unreadable: { description: stored[2].description, market_value: stored[2].market_value },
    });
  });

  it('return the rows as they are without a key', () => {
    expect(decryptRecords('assets', rows, null)).toEqual(rows);
    expect(encryptRecords('assets', rows, undefined)[0]).toBe(rows[0]);
  });
});
