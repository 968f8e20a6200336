import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { ENCRYPTED_FIELDS, isEncryptedValue, keySession } from '../../../ui/services/crypto';
import { databaseService } from '../../../ui/services/database';
import { storageHostForFile } from '../state/support';
import {
  KEY,
  outsideDecrypt,
  rawExecute,
  rawRows,
  sampleAsset,
  sampleExpense,
  sampleIncome,
  sampleLiability,
  samplePortfolio,
  saveSampleRecords,
  sqliteCli,
} from './fixtures';

const host = storageHostForFile();
afterEach(() => vi.restoreAllMocks());

async function readSamples() {
  const id = samplePortfolio().id;
  return {
    portfolio: await databaseService.getPortfolio(id),
    assets: await databaseService.getAssets(id),
    liabilities: await databaseService.getLiabilities(id),
    incomes: await databaseService.getIncomes(id),
    expenses: await databaseService.getExpenses(id),
  };
}

const EXPECTED = {
  portfolio: samplePortfolio(),
  assets: [sampleAsset()],
  liabilities: [sampleLiability()],
  incomes: [sampleIncome()],
  expenses: [sampleExpense()],
};

describe.each([
  ['without a key', null],
  ['with a key', KEY],
])('a round trip %s', (_case, key) => {
  beforeEach(() => (key === null ? keySession.close() : keySession.open(key)));

  it('reads back every field a record carries', async () => {
    await saveSampleRecords();
    expect(await readSamples()).toEqual(EXPECTED);
  });

  it('stores the listed columns encrypted only when a key is set', async () => {
    await saveSampleRecords();
    for (const [table, columns] of Object.entries(ENCRYPTED_FIELDS)) {
      const [row] = await rawRows(table);
      for (const column of columns) {
        if (row?.[column] === null) continue;
        expect(isEncryptedValue(row?.[column]), `${table}.${column}`).toBe(key !== null);
      }
      expect(row?.created_at).toBe('2026-03-01T09:30:15.123Z');
    }
  });
});

describe('databaseService', () => {
  it('writes values that an outside tool decrypts with the PIN and salt', async () => {
    keySession.open(KEY);
    await saveSampleRecords();
    const [asset] = sqliteCli<{ market_value: string; notes: string; typeof_value: string }>(
      host(),
      'SELECT market_value, notes, typeof(market_value) AS typeof_value FROM assets',
    );
    expect(asset?.typeof_value).toBe('text');
    expect(outsideDecrypt(asset!.market_value)).toBe('1250.5');
    expect(outsideDecrypt(asset!.notes)).toBe('Key: 🔑 in the shed');
    const [portfolio] = sqliteCli<{ owner_name: string }>(host(), 'SELECT owner_name FROM portfolios');
    expect(outsideDecrypt(portfolio!.owner_name)).toBe('Ada Example');
  });

  it('reads the stored text of encrypted columns when no key is set', async () => {
    keySession.open(KEY);
    await saveSampleRecords();
    keySession.close();
    const [asset] = await databaseService.getAssets(samplePortfolio().id);
    expect(isEncryptedValue(asset?.marketValue)).toBe(true);
    expect(isEncryptedValue(asset?.description)).toBe(true);
  });

  it('fills record defaults for values it does not have', async () => {
    const portfolio = samplePortfolio();
    const {
      ownerName: _o,
      importedAt: _i,
      expiresAt: _e,
      asOfDate: _a,
      description: _d,
      philanthropyPercent: _p,
      philanthropyUpdatedAt: _u,
      ...bare
    } = portfolio;
    await databaseService.savePortfolio({ ...bare, isLocked: false, isImported: false } as typeof portfolio);
    const asset = sampleAsset();
    await databaseService.saveAsset({
      ...asset,
      marketValue: undefined as unknown as number,
      cost: undefined,
      notes: undefined,
      displayOrder: 3,
    });
    const liability = sampleLiability();
    await databaseService.saveLiability({
      ...liability,
      originalBalance: undefined,
      description: undefined,
      interestType: undefined as unknown as 'FIXED',
    });
    const read = await readSamples();
    expect(read.portfolio).toEqual({ ...bare, isLocked: false, isImported: false, asOfDate: portfolio.createdAt });
    expect(read.assets[0]).toMatchObject({ marketValue: 0, displayOrder: 0 });
    expect(read.assets[0]).not.toHaveProperty('cost');
    expect(read.assets[0]).not.toHaveProperty('notes');
    expect(read.liabilities[0]).toMatchObject({ originalBalance: 0, interestType: 'FIXED' });
    expect(read.liabilities[0]).not.toHaveProperty('description');
  });

  it('gives null for a portfolio id that no row has', async () => {
    expect(await databaseService.getPortfolio('missing')).toBeNull();
  });

  it('updates a saved portfolio in place: created_at and items stay', async () => {
    keySession.open(KEY);
    await saveSampleRecords();
    const renamed = samplePortfolio({
      name: 'Renamed',
      description: undefined,
      baseCurrency: 'USD',
      createdAt: new Date('2030-01-01T00:00:00.000Z'),
      updatedAt: new Date('2030-02-02T00:00:00.000Z'),
      philanthropyPercent: 3,
    });
    await databaseService.savePortfolio(renamed);
    const read = await readSamples();
    expect(read.portfolio).toMatchObject({
      name: 'Renamed',
      baseCurrency: 'USD',
      createdAt: samplePortfolio().createdAt,
      philanthropyPercent: 3,
    });
    expect(read.portfolio).not.toHaveProperty('description');
    expect(read.assets).toHaveLength(1);
  });

  it('lists portfolios most recently updated first', async () => {
    const days = ['2026-01-05', '2026-03-01', '2025-12-31'];
    for (const [index, day] of days.entries()) {
      await databaseService.savePortfolio(
        samplePortfolio({ id: `p${index}`, updatedAt: new Date(`${day}T00:00:00.000Z`) }),
      );
    }
    expect((await databaseService.getAllPortfolios()).map((portfolio) => portfolio.id)).toEqual(['p1', 'p0', 'p2']);
  });

  it('orders items by category, then by plain description in code-point order, with a key', async () => {
    keySession.open(KEY);
    await databaseService.savePortfolio(samplePortfolio());
    const items: [string, string][] = [
      ['STOCKS', 'b'],
      ['CASH', 'zeta'],
      ['STOCKS', 'B'],
      ['STOCKS', '😀 emoji'],
      ['STOCKS', '\uFF01 full-width'],
      ['STOCKS', 'é'],
      ['CASH', 'alpha'],
      ['STOCKS', 'b'],
    ];
    for (const [index, [category, description]] of items.entries()) {
      await databaseService.saveAsset(sampleAsset({ id: `a${index}`, category: category as 'CASH', description }));
    }
    const read = await databaseService.getAssets(samplePortfolio().id);
    expect(read.map((asset) => [asset.category, asset.description, asset.id])).toEqual([
      ['CASH', 'alpha', 'a6'],
      ['CASH', 'zeta', 'a1'],
      ['STOCKS', 'B', 'a2'],
      ['STOCKS', 'b', 'a0'],
      ['STOCKS', 'b', 'a7'],
      ['STOCKS', 'é', 'a5'],
      ['STOCKS', '\uFF01 full-width', 'a4'],
      ['STOCKS', '😀 emoji', 'a3'],
    ]);
  });

  it('deletes single items and, with a portfolio, all its items', async () => {
    await saveSampleRecords();
    await databaseService.deleteAsset(sampleAsset().id);
    expect(await rawRows('assets')).toEqual([]);
    await databaseService.deletePortfolio(samplePortfolio().id);
    for (const table of ['liabilities', 'incomes', 'expenses']) expect(await rawRows(table)).toEqual([]);
  });

  it('rejects an item whose portfolio does not exist', async () => {
    await expect(databaseService.saveAsset(sampleAsset({ portfolioId: 'nowhere' }))).rejects.toThrow(/FOREIGN KEY/i);
  });

  it('reads a numeric value that no longer decrypts as unreadable, never as 0, and keeps the rest of the row', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    keySession.open(KEY);
    await saveSampleRecords();
    await rawExecute("UPDATE assets SET market_value = 'AAAAAAAAAAAAAAAA:AAAAAAAAAAAAAAAAAAAAAA==' WHERE id = $1", [
      sampleAsset().id,
    ]);
    const [asset] = await databaseService.getAssets(samplePortfolio().id);
    expect(asset).toMatchObject({ marketValue: NaN, description: 'Lake house', cost: 300000 });
    expect(asset?.unreadable).toEqual({ market_value: 'AAAAAAAAAAAAAAAA:AAAAAAAAAAAAAAAAAAAAAA==' });
  });
});
