// @vitest-environment jsdom
// The item lists the repository keeps once read, over the real SQL service:
// a second read sends no SQL, a write drops exactly the lists it touches,
// and nothing kept outlives its key (a lock, a PIN change, the database
// closing). Whether a list was read is seen in the SQL the host was sent.

import { beforeEach, describe, expect, it } from 'vitest';

import { keySession } from '../../../ui/services/crypto';
import { closeDatabase, databaseService, loadPortfolioItems } from '../../../ui/services/database';
import { AuthService } from '../../../ui/services/lock/AuthService';
import type { Portfolio } from '../../../ui/shared/domain';
import {
  assetInput,
  expenseInput,
  incomeInput,
  liabilityInput,
  portfolioInput,
  sqlLogMark,
  sqlSentSince,
  storageHostForFile,
} from '../state/support';
import { KEY, OTHER_KEY } from './fixtures';

const host = storageHostForFile();
const ITEM_TABLES = ['assets', 'liabilities', 'incomes', 'expenses'] as const;

const dated = () => ({
  id: crypto.randomUUID(),
  createdAt: new Date('2026-05-01T00:00:00Z'),
  updatedAt: new Date('2026-05-01T00:00:00Z'),
});

/** A portfolio with one item of each kind; answers the portfolio and the ids of its asset and income. */
async function portfolioWithItems(name: string): Promise<{ portfolio: Portfolio; assetId: string; incomeId: string }> {
  const portfolio: Portfolio = {
    ...portfolioInput(name),
    ...dated(),
    isActive: true,
    isLocked: false,
    isImported: false,
  };
  await databaseService.savePortfolio(portfolio);
  const asset = await databaseService.saveAsset({ ...assetInput(portfolio.id, `${name} cash`, 100), ...dated() });
  await databaseService.saveLiability({ ...liabilityInput(portfolio.id, `${name} loan`, 50), ...dated() });
  const income = await databaseService.saveIncome({ ...incomeInput(portfolio.id, `${name} salary`, 10), ...dated() });
  await databaseService.saveExpense({ ...expenseInput(portfolio.id, `${name} rent`, 5), ...dated() });
  return { portfolio, assetId: asset.id, incomeId: income.id };
}

/** The item tables that a read of the portfolio's four lists sent SQL for. */
async function tablesRead(portfolioId: string): Promise<string[]> {
  const mark = await sqlLogMark();
  await loadPortfolioItems(portfolioId);
  const sent = await sqlSentSince(host(), mark);
  return ITEM_TABLES.filter((table) => sent.some((query) => query.includes(`FROM ${table} WHERE (portfolio_id`)));
}

/** What the database holds, read after everything kept was forgotten. */
async function storedItems(portfolioId: string) {
  keySession.open(KEY);
  return loadPortfolioItems(portfolioId);
}

let north: Awaited<ReturnType<typeof portfolioWithItems>>;
let south: Awaited<ReturnType<typeof portfolioWithItems>>;

async function twoPortfolios(): Promise<void> {
  keySession.open(KEY);
  north = await portfolioWithItems('North');
  south = await portfolioWithItems('South');
}

describe('the kept item lists', () => {
  beforeEach(twoPortfolios);

  it('answer a second read without SQL, each caller a list of its own', async () => {
    expect(await tablesRead(north.portfolio.id)).toEqual(ITEM_TABLES);
    const first = await databaseService.getAssets(north.portfolio.id);
    first.pop();

    expect(await tablesRead(north.portfolio.id)).toEqual([]);
    const second = await databaseService.getAssets(north.portfolio.id);
    expect(second).not.toBe(first);
    expect(second.map((asset) => asset.description)).toEqual(['North cash']);
  });

  it.each([
    [
      'a new asset',
      () => databaseService.saveAsset({ ...assetInput(north.portfolio.id, 'North bonds', 7), ...dated() }),
      ['assets'],
      [],
    ],
    [
      'an asset moved into the other portfolio',
      async () => {
        const [asset] = await databaseService.getAssets(south.portfolio.id);
        await databaseService.saveAsset({ ...asset!, portfolioId: north.portfolio.id });
      },
      ['assets'],
      ['assets'],
    ],
    ['an asset deleted', () => databaseService.deleteAsset(north.assetId), ['assets'], []],
    [
      "a bulk grid's incomes: one changed, one added",
      async () => {
        const [income] = await databaseService.getIncomes(north.portfolio.id);
        await databaseService.saveIncomeChanges({
          created: [{ ...incomeInput(north.portfolio.id, 'North bonus', 3), ...dated() }],
          updated: [{ ...income!, amount: 11 }],
          deletedIds: [],
        });
      },
      ['incomes'],
      [],
    ],
    [
      "a bulk grid's deletion",
      () => databaseService.saveIncomeChanges({ created: [], updated: [], deletedIds: [south.incomeId] }),
      [],
      ['incomes'],
    ],
    ['the portfolio deleted', () => databaseService.deletePortfolio(north.portfolio.id), ITEM_TABLES, []],
    [
      'the portfolio imported over',
      () => databaseService.importPortfolioBundle(north.portfolio, [], [], [], []),
      ITEM_TABLES,
      [],
    ],
    [
      'the portfolio renamed',
      () => databaseService.savePortfolio({ ...north.portfolio, name: 'North renamed' }),
      [],
      [],
    ],
  ])('after %s, read again only what the write touched', async (_case, write, northRead, southRead) => {
    await loadPortfolioItems(north.portfolio.id);
    await loadPortfolioItems(south.portfolio.id);
    await write();

    expect(await tablesRead(north.portfolio.id)).toEqual(northRead);
    expect(await tablesRead(south.portfolio.id)).toEqual(southRead);
    const answered = [await loadPortfolioItems(north.portfolio.id), await loadPortfolioItems(south.portfolio.id)];
    expect(answered).toEqual([await storedItems(north.portfolio.id), await storedItems(south.portfolio.id)]);
  });

  it('keep no read that ran while a write of its list began', async () => {
    const reading = databaseService.getAssets(north.portfolio.id);
    const writing = databaseService.saveAsset({ ...assetInput(north.portfolio.id, 'North bonds', 7), ...dated() });
    await Promise.all([reading, writing]);

    // The other three kinds were never read.
    expect(await tablesRead(north.portfolio.id)).toEqual(ITEM_TABLES);
    expect((await databaseService.getAssets(north.portfolio.id)).map((asset) => asset.description)).toEqual([
      'North bonds',
      'North cash',
    ]);
  });

  it.each([
    ['the key session closes (a lock)', () => keySession.close()],
    ['the session takes another key', () => keySession.open(OTHER_KEY)],
    ['the database closes', () => closeDatabase()],
  ])('are forgotten when %s', async (_case, forget) => {
    await loadPortfolioItems(north.portfolio.id);
    await Promise.resolve(forget());
    keySession.open(KEY);
    expect(await tablesRead(north.portfolio.id)).toEqual(ITEM_TABLES);
  });
});

describe('under the lock service', () => {
  it('are forgotten by a PIN change, read again under the new key, and by clearing the lock', async () => {
    localStorage.clear();
    const service = new AuthService();
    await service.initialize();
    expect(await service.setupPin('135790')).toMatchObject({ success: true });
    north = await portfolioWithItems('North');
    const before = await loadPortfolioItems(north.portfolio.id);

    expect(await service.changePin('135790', '2468')).toMatchObject({ success: true });
    const mark = await sqlLogMark();
    expect(await loadPortfolioItems(north.portfolio.id)).toEqual(before);
    expect((await sqlSentSince(host(), mark)).some((query) => query.includes('FROM assets WHERE (portfolio_id'))).toBe(
      true,
    );

    await service.clearAll();
    expect(await tablesRead(north.portfolio.id)).toEqual(ITEM_TABLES);
  });
});

describe('reading ahead', () => {
  beforeEach(twoPortfolios);

  it('keeps the four lists, so that a read sends no SQL for them', async () => {
    expect(await databaseService.readAhead(south.portfolio.id)).toBe(true);
    expect(await tablesRead(south.portfolio.id)).toEqual([]);
  });

  it('answers false when the lists are forgotten meanwhile, and keeps nothing', async () => {
    const reading = databaseService.readAhead(south.portfolio.id);
    keySession.open(KEY);
    expect(await reading).toBe(false);
    expect(await tablesRead(south.portfolio.id)).toEqual(ITEM_TABLES);
  });
});
