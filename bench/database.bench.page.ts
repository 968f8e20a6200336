// Runs inside Chromium for database.bench.mjs: fills one portfolio through
// the real bridge and SQL service, then times reading it back and saving one
// asset, with an encryption key set.

import { configureBridge } from '../ui/services/bridge';
import { deriveKey, keySession } from '../ui/services/crypto';
import { databaseService, getDatabase, initializeDatabase } from '../ui/services/database';
import { createPortfolioStore } from '../ui/shared/store/portfolioStore';
import { benchAsset, benchPortfolio } from './benchPortfolio';

export interface BenchCounts {
  assets: number;
  others: number;
}

const now = new Date('2026-03-01T09:30:15.123Z');
let portfolioId = '';

function times<T>(count: number, make: (index: number) => T): T[] {
  return Array.from({ length: count }, (_, index) => make(index));
}

async function time(work: () => Promise<unknown>): Promise<number> {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

const bench = {
  async setup(origin: string, token: string, counts: BenchCounts): Promise<Record<string, number>> {
    configureBridge(origin, { 'X-Ridgeward-Token': token });
    await initializeDatabase();
    let key = '';
    const deriveMs = await time(async () => (key = await deriveKey('1357', 'AAECAwQFBgcICQoLDA0ODw==')));
    keySession.open(key);
    const { portfolio, assets, liabilities, incomes, expenses } = benchPortfolio(
      counts.assets + 3 * counts.others,
      'Benchmark',
      counts.others,
    );
    portfolioId = portfolio.id;
    const importMs = await time(() =>
      databaseService.importPortfolioBundle(portfolio, assets, liabilities, incomes, expenses),
    );
    return { deriveMs, importMs };
  },

  /** One full read of the portfolio as the store loads it. */
  readPortfolio(): Promise<number> {
    return time(() =>
      Promise.all([
        databaseService.getPortfolio(portfolioId),
        databaseService.getAssets(portfolioId),
        databaseService.getLiabilities(portfolioId),
        databaseService.getIncomes(portfolioId),
        databaseService.getExpenses(portfolioId),
      ]),
    );
  },

  /** The same rows fetched without decryption or mapping: the host's share of a read. */
  async selectOnly(): Promise<number> {
    const db = await getDatabase();
    return time(() =>
      Promise.all(
        ['portfolios', 'assets', 'liabilities', 'incomes', 'expenses'].map((table) =>
          db.select(`SELECT * FROM ${table} WHERE ${table === 'portfolios' ? 'id' : 'portfolio_id'} = $1`, [
            portfolioId,
          ]),
        ),
      ),
    );
  },

  /** A bulk grid's save of new rows through the store, into a portfolio of its own each time. */
  async bulkCreate(rows: number): Promise<number> {
    const store = createPortfolioStore(databaseService);
    const portfolio = await store.getState().createPortfolio({ name: 'Bulk', baseCurrency: 'USD', asOfDate: now });
    await store.getState().selectPortfolio(portfolio.id);
    const inputs = times(rows, (i) => {
      const { id: _id, createdAt: _created, updatedAt: _updated, ...input } = benchAsset(portfolio.id, i);
      return { ...input, portfolioId: portfolio.id };
    });
    const ms = await time(() => store.getState().saveAssetBatch({ add: inputs }));
    if (store.getState().assets.length !== rows) throw new Error('the bulk save lost rows');
    return ms;
  },

  /**
   * A bulk grid's edit-mode save of `rows` stored assets (every tenth
   * deleted, the rest changed), through the store into a portfolio of its
   * own: as one batch, or as one store action per row, all started at once.
   */
  async bulkEdit(rows: number, perRow: boolean): Promise<number> {
    const store = createPortfolioStore(databaseService);
    const portfolio = await store.getState().createPortfolio({ name: 'Bulk edit', baseCurrency: 'USD', asOfDate: now });
    await store.getState().selectPortfolio(portfolio.id);
    const inputs = times(rows, (i) => {
      const { id: _id, createdAt: _created, updatedAt: _updated, ...input } = benchAsset(portfolio.id, i);
      return { ...input, portfolioId: portfolio.id };
    });
    const { created } = await store.getState().saveAssetBatch({ add: inputs });
    const remove = created.filter((_item, i) => i % 10 === 0).map(({ id }) => id);
    const update = created
      .filter((_item, i) => i % 10 !== 0)
      .map(({ id }, i) => ({ id, changes: { marketValue: 3000 + i } }));
    const { updateAsset, deleteAsset, saveAssetBatch } = store.getState();
    const ms = await time(() =>
      perRow
        ? Promise.all([
            ...remove.map((id) => deleteAsset(id)),
            ...update.map(({ id, changes }) => updateAsset(id, changes)),
          ])
        : saveAssetBatch({ update, remove }),
    );
    if (store.getState().assets.length !== update.length) throw new Error('the bulk edit lost rows');
    return ms;
  },

  saveOneAsset(): Promise<number> {
    return time(() => databaseService.saveAsset(benchAsset(portfolioId, 0)));
  },
};

declare global {
  interface Window {
    databaseBench?: typeof bench;
  }
}

window.databaseBench = bench;
