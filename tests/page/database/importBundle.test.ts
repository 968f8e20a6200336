import { beforeEach, describe, expect, it } from 'vitest';

import { keySession } from '../../../ui/services/crypto';
import { appSettingsService, databaseService, getDatabase } from '../../../ui/services/database';
import { inTransaction } from '../../../ui/services/database/connection';
import { ASSET_COLUMNS } from '../../../ui/services/database/statements';
import type { Asset } from '../../../ui/shared/domain';
import { sortItems } from '../../../ui/shared/domain/itemOrder';
import { sqlLogMark, sqlSentSince, storageHostForFile } from '../state/support';
import {
  KEY,
  rawExecute,
  rawRows,
  sampleAsset,
  sampleExpense,
  sampleIncome,
  sampleLiability,
  samplePortfolio,
  saveSampleRecords,
} from './fixtures';

const host = storageHostForFile();
beforeEach(async () => {
  keySession.open(KEY);
  await saveSampleRecords();
});

const TABLES = ['portfolios', 'assets', 'liabilities', 'incomes', 'expenses'];

async function snapshot() {
  return Promise.all(TABLES.map((table) => rawRows(table)));
}

const id = (n: number) => `99999999-9999-4999-8999-${String(n).padStart(12, '0')}`;

/** Assets in the order the repository reads them back. */
const inReadOrder = (assets: readonly Asset[]) => sortItems([...assets], (asset) => asset.description);

function replacementBundle() {
  const portfolio = samplePortfolio({ name: 'From package' });
  return [
    portfolio,
    [sampleAsset({ id: id(1), description: 'New asset' }), sampleAsset({ id: id(2), description: 'Second asset' })],
    [sampleLiability({ id: id(3) })],
    [sampleIncome({ id: id(4) })],
    [sampleExpense({ id: id(5) })],
  ] as const;
}

describe('importPortfolioBundle', () => {
  it('replaces the portfolio of the same id and all its items', async () => {
    const [portfolio, assets, liabilities, incomes, expenses] = replacementBundle();
    await databaseService.importPortfolioBundle(portfolio, [...assets], [...liabilities], [...incomes], [...expenses]);
    expect(await databaseService.getPortfolio(portfolio.id)).toMatchObject({ name: 'From package', isImported: true });
    expect((await databaseService.getAssets(portfolio.id)).map((asset) => asset.id)).toEqual([id(1), id(2)]);
    expect((await databaseService.getExpenses(portfolio.id)).map((expense) => expense.id)).toEqual([id(5)]);
  });

  it('writes a bundle larger than one statement holds, every row in list order', async () => {
    const many = Array.from({ length: 130 }, (_, n) => sampleAsset({ id: id(100 + n), description: 'Same name' }));
    await databaseService.importPortfolioBundle(samplePortfolio(), many, [], [], []);
    const read = await databaseService.getAssets(samplePortfolio().id);
    expect(read.map((asset) => asset.id)).toEqual(many.map((asset) => asset.id));
    expect(read[129]).toEqual(many[129]);
  });

  // Guards against a bundle sent as hundreds of statements of bound values, which the bridge carries slowly.
  it('sends a large bundle as one statement per table, every row as the record read back', async () => {
    const assets = Array.from({ length: 1200 }, (_, n) => sampleAsset({ id: id(1000 + n), description: `Asset ${n}` }));
    const liabilities = Array.from({ length: 300 }, (_, n) => sampleLiability({ id: id(3000 + n), name: `Loan ${n}` }));
    const mark = await sqlLogMark();

    await databaseService.importPortfolioBundle(samplePortfolio(), assets, liabilities, [], []);

    // BEGIN, the deletion, the portfolio, one per item table, COMMIT.
    expect(await sqlSentSince(host(), mark)).toHaveLength(6);
    expect(await databaseService.getAssets(samplePortfolio().id)).toEqual(inReadOrder(assets));
    expect((await databaseService.getLiabilities(samplePortfolio().id)).map((loan) => loan.id)).toEqual(
      sortItems([...liabilities], (loan) => loan.name).map((loan) => loan.id),
    );
  });

  // Guards against texts or numbers changed on their way through the JSON text that SQLite unpacks.
  const INTEGRAL = {
    ownershipPercentage: 100,
    cost: 5,
    associatedDebt: 0,
    annualIncome: -7,
    annualExpense: 2 ** 53 - 1,
    equityMarketValue: 3,
  };
  const TEXTS = ['quote " and \\ backslash', 'line\nbreak\ttab', 'emoji 🙂 and ü', "it's", '[1, "json"]', '0012', ''];
  it.each([
    ['with a key, every value a text: as JSON', KEY, {}, ') SELECT v.value'],
    ['without a key, whole amounts: as JSON', null, INTEGRAL, ') SELECT v.value'],
    ['without a key, fractions: as bound values', null, {}, ') VALUES ($1'],
  ])('keeps awkward texts and amounts exactly, %s', async (_case, key, amounts, statement) => {
    if (key === null) keySession.close();
    else keySession.open(key);
    const fractions = [0.1 + 0.2, 1e-7, 123456.789, -0.5, 1e21, 2.5e-300, 1 / 3];
    const assets = TEXTS.map((text, n) =>
      sampleAsset({
        id: id(200 + n),
        description: `Text ${n}`,
        notes: text,
        marketValue: key === null && amounts === INTEGRAL ? n : fractions[n]!,
        ...amounts,
      }),
    );
    const mark = await sqlLogMark();

    await databaseService.importPortfolioBundle(samplePortfolio(), assets, [], [], []);

    const [, , , inserts] = await sqlSentSince(host(), mark);
    expect(inserts).toContain(`INSERT INTO assets (${ASSET_COLUMNS.join(', ')}${statement}`);
    expect(await databaseService.getAssets(samplePortfolio().id)).toEqual(inReadOrder(assets));
  });

  it('writes every item under the bundle portfolio, whatever portfolio id the item names', async () => {
    const other = samplePortfolio({ id: id(50), name: 'Other' });
    await databaseService.savePortfolio(other);
    await databaseService.importPortfolioBundle(
      samplePortfolio(),
      [sampleAsset({ id: id(1), portfolioId: other.id })],
      [],
      [],
      [],
    );
    expect(await databaseService.getAssets(other.id)).toEqual([]);
    expect((await databaseService.getAssets(samplePortfolio().id)).map((asset) => asset.id)).toEqual([id(1)]);
  });

  it.each([
    ['a statement fails part-way', 'trigger', /imports are closed/],
    ['an item id belongs to another portfolio', 'foreign id', /UNIQUE/],
    ['a date is invalid', 'bad date', /Invalid date for createdAt/],
    ['a required value is missing', 'missing value', /incomes row 1: amount is missing/],
  ])('leaves everything as it was when %s', async (_case, fault, expected) => {
    const [portfolio, assets, liabilities, incomes, expenses] = replacementBundle();
    const bundleIncomes = [...incomes];
    const bundleAssets = [...assets];
    if (fault === 'trigger') {
      await rawExecute(
        "CREATE TRIGGER refuse_expense BEFORE INSERT ON expenses BEGIN SELECT RAISE(ABORT, 'imports are closed'); END",
      );
    } else if (fault === 'foreign id') {
      const other = samplePortfolio({ id: id(50), name: 'Other' });
      await databaseService.savePortfolio(other);
      await databaseService.saveAsset(sampleAsset({ id: id(60), portfolioId: other.id, description: 'Not yours' }));
      bundleAssets.push(sampleAsset({ id: id(60) }));
    } else if (fault === 'bad date') {
      bundleAssets.push(sampleAsset({ id: id(7), createdAt: new Date('not a date') }));
    } else {
      bundleIncomes[0] = { ...bundleIncomes[0]!, amount: undefined as unknown as number };
    }
    const before = await snapshot();

    await expect(
      databaseService.importPortfolioBundle(portfolio, bundleAssets, [...liabilities], bundleIncomes, [...expenses]),
    ).rejects.toThrow(expected);

    expect(await snapshot()).toEqual(before);
    expect(await databaseService.getPortfolio(portfolio.id)).toMatchObject({ name: 'Family office' });
    // The connection is usable afterwards: no transaction was left open.
    await databaseService.saveAsset(sampleAsset({ id: id(8) }));
  });
});

describe('inTransaction', () => {
  it('keeps a write of another caller, made while the transaction runs, out of its rollback', async () => {
    const db = await getDatabase();
    let outside: Promise<void> | undefined;
    await expect(
      inTransaction(db, async (tx) => {
        await tx.execute("INSERT INTO app_settings (key, value) VALUES ('inside', 'x')");
        outside = appSettingsService.setAppSetting('outside', 'kept');
        await tx.execute("INSERT INTO app_settings (key, value) VALUES ('inside', 'duplicate')");
      }),
    ).rejects.toThrow(/UNIQUE/);
    await outside;
    expect(await rawRows('app_settings')).toEqual([{ key: 'outside', value: 'kept' }]);
  });

  // Guards against a write sent just before BEGIN arriving after it and being rolled back with it.
  it('keeps a write sent just before a transaction out of its rollback', async () => {
    const db = await getDatabase();
    for (let round = 0; round < 30; round++) {
      const outside = db.execute('INSERT INTO app_settings (key, value) VALUES ($1, $2)', [`k${round}`, 'kept']);
      const failing = inTransaction(db, async (tx) => {
        await tx.execute("INSERT INTO app_settings (key, value) VALUES ('inside', 'x')");
        throw new Error('refused');
      });
      await expect(failing).rejects.toThrow('refused');
      await outside;
    }
    expect(await rawRows('app_settings')).toHaveLength(30);
  });

  // Guards against two callers released together both sending BEGIN.
  it('runs transactions started together one after another', async () => {
    const db = await getDatabase();
    const keys = ['first', 'second', 'third'];
    await Promise.all(
      keys.map((key) =>
        inTransaction(db, async (tx) => {
          await tx.execute('INSERT INTO app_settings (key, value) VALUES ($1, $2)', [key, 'a']);
          await tx.execute('UPDATE app_settings SET value = $2 WHERE key = $1', [key, 'b']);
        }),
      ),
    );
    expect(await rawRows('app_settings')).toEqual(keys.map((key) => ({ key, value: 'b' })));
  });
});
