// @vitest-environment jsdom
// The store over the real repository and SQL service (ridgeward-devhost).

import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { keySession } from '../../services/crypto';
import { databaseService, exchangeRateCache } from '../../services/database';
import {
  assetInput,
  execute,
  expenseInput,
  incomeInput,
  liabilityInput,
  portfolioInput,
  sqlLogMark,
  sqlSentSince as sqlSentFrom,
  storageHostForFile,
} from '../../../tests/page/state/support';
import { computeSummary, type PortfolioSummary } from '../analytics';
import type { CurrencyCode, Portfolio } from '../domain';
import { initializeExchangeRateStorage } from '../rates';
import type { StoreRepository } from '../storage';
import { useAssets } from './hooks';
import {
  createPortfolioStore,
  initializeStore,
  installStoreExchangeRates,
  type PortfolioStore,
} from './portfolioStore';
import { getEffectiveTaxRate, getTaxSettingsStore } from './taxSettingsStore';

let store: PortfolioStore;

const host = storageHostForFile();
beforeEach(() => {
  installStoreExchangeRates({});
  getTaxSettingsStore().getState().resetAllTaxRateOverrides();
  store = createPortfolioStore(databaseService);
});

const state = () => store.getState();

const KEY = 'e76b56577a32661c86f4ad039730ef3754bedeb67db8f64c8dc2b4699d9c4aa2';
const logMark = sqlLogMark;
const sqlSentSince = (mark: string) => sqlSentFrom(host(), mark);

async function portfolioWithItems(name: string) {
  const portfolio = await state().createPortfolio(portfolioInput(name));
  await state().selectPortfolio(portfolio.id);
  await state().addAsset(assetInput(portfolio.id, `${name} cash`, 1000));
  return portfolio;
}

describe('global store', () => {
  it('refuses use before initializeStore and keeps the first repository', async () => {
    vi.resetModules();
    const fresh = await import('./portfolioStore');
    expect(() => fresh.getStore()).toThrow('Store not initialized. Call initializeStore() first.');
    const first = fresh.initializeStore(databaseService);
    const other: StoreRepository = { ...databaseService, getAllPortfolios: () => Promise.reject(new Error('other')) };
    expect(fresh.initializeStore(other)).toBe(first);
    await fresh.getStore().getState().loadPortfolios();
    expect(fresh.getStore().getState().error).toBeNull();
  });
});

describe('portfolio actions', () => {
  it('creates with the default flags and equal dates, newest first, without selecting it', async () => {
    const older = await state().createPortfolio(portfolioInput('Older'));
    await state().selectPortfolio(older.id);
    const created = await state().createPortfolio(portfolioInput('Newer'));

    expect(created).toMatchObject({ isActive: true, isLocked: false, isImported: false, name: 'Newer' });
    expect(created.createdAt).toEqual(created.updatedAt);
    expect(state().portfolios.map((p) => p.name)).toEqual(['Newer', 'Older']);
    expect(state().currentPortfolio?.id).toBe(older.id);
  });

  it('keeps the previous selection when the id is unknown, and does not raise', async () => {
    const kept = await portfolioWithItems('Kept');
    await state().selectPortfolio('no-such-id');
    expect(state()).toMatchObject({ error: 'Portfolio not found: no-such-id', isLoading: false });
    expect(state().currentPortfolio?.id).toBe(kept.id);
    expect(state().assets).toHaveLength(1);
  });

  it('ends two overlapping selections on the one made last, whichever read finishes first', async () => {
    const first = await portfolioWithItems('First');
    const second = await portfolioWithItems('Second');
    let releaseFirst!: () => void;
    const firstHeld = new Promise<void>((resolve) => (releaseFirst = resolve));
    const slowForFirst: StoreRepository = {
      ...databaseService,
      async getAssets(portfolioId) {
        if (portfolioId === first.id) await firstHeld;
        return databaseService.getAssets(portfolioId);
      },
    };
    store = createPortfolioStore(slowForFirst);

    const clickedFirst = state().selectPortfolio(first.id);
    const clickedSecond = state().selectPortfolio(second.id);
    await clickedSecond;
    releaseFirst();
    await clickedFirst;

    expect(state().currentPortfolio?.id).toBe(second.id);
    expect(state().assets.map((a) => a.description)).toEqual(['Second cash']);
    expect(state().isLoading).toBe(false);
  });

  it('empties the lists and the summary only when the current portfolio is deleted', async () => {
    const other = await state().createPortfolio(portfolioInput('Other'));
    const current = await portfolioWithItems('Current');

    await state().deletePortfolio(other.id);
    expect(state().currentPortfolio?.id).toBe(current.id);
    expect(state().assets).toHaveLength(1);
    expect(state().computedSummary).not.toBeNull();

    await state().deletePortfolio(current.id);
    expect(state()).toMatchObject({ currentPortfolio: null, assets: [], computedSummary: null, portfolios: [] });
  });

  it('duplicates the portfolio and every item under new ids, and lists the copy first', async () => {
    const source = await portfolioWithItems('Source');
    await state().addAsset(assetInput(source.id, 'Source bonds', 250));
    await state().addExpense(expenseInput(source.id, 'Rent', 900));

    const copy = await state().duplicatePortfolio(source.id, 'Copy');

    expect(copy).toMatchObject({ name: 'Copy', baseCurrency: source.baseCurrency });
    expect(copy.id).not.toBe(source.id);
    expect(state().portfolios[0]?.id).toBe(copy.id);
    expect(state().currentPortfolio?.id).toBe(source.id);
    const copiedAssets = await databaseService.getAssets(copy.id);
    const copiedExpenses = await databaseService.getExpenses(copy.id);
    expect(copiedAssets.map((a) => [a.description, a.marketValue])).toEqual([
      ['Source bonds', 250],
      ['Source cash', 1000],
    ]);
    expect(copiedExpenses.map((e) => e.name)).toEqual(['Rent']);
    const sourceIds = new Set(state().assets.map((a) => a.id));
    expect(copiedAssets.some((a) => sourceIds.has(a.id))).toBe(false);
  });

  it('cuts the name of a copy of a portfolio named at its limit to that limit', async () => {
    const source = await state().createPortfolio(portfolioInput('N'.repeat(100)));
    const copy = await state().duplicatePortfolio(source.id, `${source.name} (Copy)`);
    expect((await databaseService.getPortfolio(copy.id))?.name).toBe('N'.repeat(100));
  });

  it('leaves no half copy when a duplicate fails part-way', async () => {
    const source = await portfolioWithItems('Source');
    await state().addExpense(expenseInput(source.id, 'Rent', 900));
    await execute(
      "CREATE TRIGGER refuse_expense BEFORE INSERT ON expenses BEGIN SELECT RAISE(ABORT, 'injected failure'); END",
    );

    await expect(state().duplicatePortfolio(source.id, 'Copy')).rejects.toThrow('injected failure');

    expect(state().error).toContain('injected failure');
    expect((await databaseService.getAllPortfolios()).map((p) => p.name)).toEqual(['Source']);
    expect(await databaseService.getAssets(source.id)).toHaveLength(1);
  });

  it('deletes expired imported portfolios and clears them when current', async () => {
    const kept = await state().createPortfolio(portfolioInput('Kept'));
    const expired = await portfolioWithItems('Expired');
    const now = new Date();
    await databaseService.savePortfolio({
      ...expired,
      isImported: true,
      importedAt: new Date(now.getTime() - 7_200_000),
      expiresAt: new Date(now.getTime() - 1_000),
    });

    expect(await state().cleanupExpiredPortfolios()).toBe(1);
    expect(state().currentPortfolio).toBeNull();
    expect(state().portfolios.map((p) => p.id)).toEqual([kept.id]);
  });
});

describe('item actions', () => {
  it('refuse to add without a current portfolio and write nothing', async () => {
    const portfolio = await state().createPortfolio(portfolioInput('Unselected'));
    await expect(state().addAsset(assetInput(portfolio.id, 'Cash', 10))).rejects.toThrow('No portfolio selected');
    expect(await databaseService.getAssets(portfolio.id)).toEqual([]);
  });

  it('update only items of the loaded list', async () => {
    const other = await state().createPortfolio(portfolioInput('Other'));
    await portfolioWithItems('Current');
    const stored = {
      ...incomeInput(other.id, 'Salary', 50_000),
      id: crypto.randomUUID(),
      createdAt: new Date(),
      updatedAt: new Date(),
    };
    await databaseService.saveIncome(stored);

    await expect(state().updateIncome(stored.id, { amount: 1 })).rejects.toThrow(`Income not found: ${stored.id}`);
  });

  it('keep the summary in step with every change, keeping the actions', async () => {
    const portfolio = await portfolioWithItems('Current');
    const actions = { addLiability: state().addLiability, recompute: state().recomputeSummary };

    const loan = await state().addLiability(liabilityInput(portfolio.id, 'Loan', 400));
    expect(state().computedSummary).toMatchObject({ totalAssets: 1000, totalLiabilities: 400, netWorth: 600 });
    await state().updateLiability(loan.id, { currentBalance: 100 });
    expect(state().liabilities[0]).toMatchObject({ currentBalance: 100 });
    expect(state().computedSummary?.netWorth).toBe(900);
    await state().deleteLiability(loan.id);
    expect(state().computedSummary?.netWorth).toBe(1000);

    expect(state().addLiability).toBe(actions.addLiability);
    expect(state().recomputeSummary).toBe(actions.recompute);
  });
});

describe('single item writes', () => {
  const KINDS = [
    [
      'assets',
      'Asset',
      (id: string, name: string, n: number) => assetInput(id, name, n),
      'description',
      databaseService.getAssets,
    ],
    [
      'liabilities',
      'Liability',
      (id: string, name: string, n: number) => liabilityInput(id, name, n),
      'name',
      databaseService.getLiabilities,
    ],
    [
      'incomes',
      'Income',
      (id: string, name: string, n: number) => incomeInput(id, name, n),
      'name',
      databaseService.getIncomes,
    ],
    [
      'expenses',
      'Expense',
      (id: string, name: string, n: number) => expenseInput(id, name, n),
      'name',
      databaseService.getExpenses,
    ],
  ] as const;
  type Kind = (typeof KINDS)[number];
  type Item = { id: string };
  const act = (kind: Kind) => {
    const actions = state() as unknown as Record<string, (...args: unknown[]) => Promise<Item | undefined>>;
    return {
      add: (input: object) => actions[`add${kind[1]}`]!(input) as Promise<Item>,
      update: (id: string, changes: object) => actions[`update${kind[1]}`]!(id, changes),
      remove: (id: string) => actions[`delete${kind[1]}`]!(id),
    };
  };
  const listOf = (kind: Kind) => state()[kind[0]] as Item[];

  /** With a key, items named out of order and two that tie, all written through the store. */
  async function encryptedList(kind: Kind) {
    keySession.open(KEY);
    const portfolio = await state().createPortfolio(portfolioInput('Current'));
    await state().selectPortfolio(portfolio.id);
    const items: Item[] = [];
    for (const [i, name] of ['Tie', 'Middle', 'Tie', 'Last', 'First'].entries())
      items.push(await act(kind).add(kind[2](portfolio.id, name, i + 1)));
    return { portfolio, items };
  }

  const CASES = KINDS.flatMap((kind) =>
    [
      // Renamed to the front: the list is sorted again. Changed without a new
      // name: a replaced row is stored after the row it ties with.
      ['renames an item', (items: Item[]) => act(kind).update(items[1]!.id, { [kind[3]]: 'Aardvark' })],
      [
        'changes an item that ties with another',
        (items: Item[]) => act(kind).update(items[0]!.id, { notes: 'changed' }),
      ],
      [
        'adds an item between others',
        async (items: Item[], portfolioId: string) => void (await act(kind).add(kind[2](portfolioId, 'Tie', 9)), items),
      ],
      ['deletes an item', (items: Item[]) => act(kind).remove(items[2]!.id)],
    ].map(
      ([what, change]) =>
        [kind[0], what as string, kind, change as (items: Item[], portfolioId: string) => Promise<unknown>] as const,
    ),
  );

  // Guards against a single add, update or delete that reads and decrypts the whole list back.
  it.each(CASES)(
    '%s: %s with one statement and no read, giving the list and summary a read gives',
    async (_list, _what, kind, change) => {
      const { portfolio, items } = await encryptedList(kind);
      const from = await logMark();

      await change(items, portfolio.id);

      const sent = await sqlSentSince(from);
      expect(sent).toHaveLength(1);
      expect(sent[0]).toMatch(/^(INSERT|DELETE)/);
      expect(listOf(kind)).toEqual(await kind[4](portfolio.id));
      const held = state().computedSummary;
      state().recomputeSummary();
      expect(held).toEqual(state().computedSummary);
    },
  );

  // Guards against a refused write that still shows its change.
  it.each(KINDS.map((kind) => [kind[0], kind] as const))(
    '%s: a refused add, update or delete changes nothing',
    async (list, kind) => {
      const { portfolio, items } = await encryptedList(kind);
      await execute(`CREATE TRIGGER refuse_insert BEFORE INSERT ON ${list} BEGIN SELECT RAISE(ABORT, 'refused'); END`);
      await execute(`CREATE TRIGGER refuse_delete BEFORE DELETE ON ${list} BEGIN SELECT RAISE(ABORT, 'refused'); END`);
      const before = { list: listOf(kind), summary: state().computedSummary };

      await expect(act(kind).add(kind[2](portfolio.id, 'Refused', 1))).rejects.toThrow('refused');
      await expect(act(kind).update(items[0]!.id, { [kind[3]]: 'Refused' })).rejects.toThrow('refused');
      await expect(act(kind).remove(items[0]!.id)).rejects.toThrow('refused');

      expect({ list: listOf(kind), summary: state().computedSummary }).toEqual(before);
      expect(listOf(kind)).toBe(before.list);
    },
  );
});

describe('bulk saves', () => {
  // Names in falling order, so the list must be sorted after the write.
  const names = Array.from({ length: 60 }, (_, i) => `Item ${String(99 - i).padStart(2, '0')}`);

  const KINDS = [
    [
      'assets',
      'saveAssetBatch',
      (id: string, name: string, i: number) => assetInput(id, name, i),
      'description',
      databaseService.getAssets,
    ],
    [
      'liabilities',
      'saveLiabilityBatch',
      (id: string, name: string, i: number) => liabilityInput(id, name, i),
      'name',
      databaseService.getLiabilities,
    ],
    [
      'incomes',
      'saveIncomeBatch',
      (id: string, name: string, i: number) => incomeInput(id, name, i),
      'name',
      databaseService.getIncomes,
    ],
    [
      'expenses',
      'saveExpenseBatch',
      (id: string, name: string, i: number) => expenseInput(id, name, i),
      'name',
      databaseService.getExpenses,
    ],
  ] as const;
  type Kind = (typeof KINDS)[number];
  type Batch = { add?: object[]; update?: { id: string; changes: object }[]; remove?: string[] };
  const saveBatch = (kind: Kind, batch: Batch) =>
    (state()[kind[1]] as (batch: Batch) => Promise<{ created: { id: string }[]; updated: number; deleted: number }>)(
      batch,
    );
  const CASES = KINDS.map((kind): [string, Kind] => [kind[0], kind]);
  const listOf = (kind: Kind) => state()[kind[0]] as { id: string }[];

  async function encryptedPortfolio() {
    keySession.open(KEY);
    const portfolio = await portfolioWithItems('Current');
    await state().addLiability(liabilityInput(portfolio.id, 'Item 50', 1));
    await state().addIncome(incomeInput(portfolio.id, 'Item 50', 1));
    await state().addExpense(expenseInput(portfolio.id, 'Item 50', 1));
    return portfolio;
  }

  async function expectOneTransactionWithoutReads(from: string, rows: number) {
    const sent = await sqlSentSince(from);
    expect(sent.filter((query) => /^\s*select/i.test(query))).toEqual([]);
    expect(sent[0]).toBe('BEGIN IMMEDIATE');
    expect(sent.at(-1)).toBe('COMMIT');
    expect(sent.length).toBeLessThanOrEqual(4 + Math.ceil(rows / 30));
  }

  async function expectListAsRead(kind: Kind, portfolioId: string) {
    expect(listOf(kind)).toEqual(await kind[4](portfolioId));
    const held = state().computedSummary;
    state().recomputeSummary();
    expect(held).toEqual(state().computedSummary);
  }

  // Guards against a bulk save that re-reads and decrypts the whole list for every created record.
  it.each(CASES)(
    '%s, creating: one transaction of batched inserts, no read, the list and summary a read gives',
    async (_list, kind) => {
      const portfolio = await encryptedPortfolio();
      const from = await logMark();

      const { created } = await saveBatch(kind, { add: names.map((name, i) => kind[2](portfolio.id, name, i)) });

      await expectOneTransactionWithoutReads(from, names.length);
      expect(created).toHaveLength(names.length);
      await expectListAsRead(kind, portfolio.id);
    },
  );

  // Guards against an edit-mode save that sends every update and deletion as its own write and read.
  it.each(CASES)(
    '%s, editing: updates, deletions and additions in one transaction, no read, the list a read gives',
    async (_list, kind) => {
      const portfolio = await encryptedPortfolio();
      const { created: stored } = await saveBatch(kind, {
        add: names.map((name, i) => kind[2](portfolio.id, name, i)),
      });
      const from = await logMark();

      const result = await saveBatch(kind, {
        // Renamed to the front of the order, so the list must be sorted again.
        update: stored
          .slice(0, 30)
          .map(({ id }, i) => ({ id, changes: { [kind[3]]: `Renamed ${String(i).padStart(2, '0')}` } })),
        remove: stored.slice(30, 50).map(({ id }) => id),
        add: ['New b', 'New a'].map((name) => kind[2](portfolio.id, name, 7)),
      });

      await expectOneTransactionWithoutReads(from, 60);
      expect([result.created.length, result.updated, result.deleted]).toEqual([2, 30, 20]);
      await expectListAsRead(kind, portfolio.id);
      expect(listOf(kind).filter(({ id }) => stored.some((item) => item.id === id))).toHaveLength(40);
    },
  );

  // Guards against a bulk save that leaves part of its changes behind when one write fails.
  it.each(CASES)('%s: a change refused half-way writes nothing and keeps the list', async (_list, kind) => {
    const list = kind[0];
    const portfolio = await encryptedPortfolio();
    const { created: stored } = await saveBatch(kind, {
      add: names.slice(0, 4).map((name, i) => kind[2](portfolio.id, name, i)),
    });
    await execute(
      `CREATE TRIGGER refuse_new BEFORE INSERT ON ${list} WHEN NEW.created_at = NEW.updated_at AND NEW.id NOT IN (${stored.map(({ id }) => `'${id}'`).join(', ')}) BEGIN SELECT RAISE(ABORT, 'refused'); END`,
    );
    const before = listOf(kind);
    const rowsBefore = await kind[4](portfolio.id);

    await expect(
      saveBatch(kind, {
        remove: [stored[0]!.id],
        update: [{ id: stored[1]!.id, changes: { [kind[3]]: 'Changed' } }],
        add: [kind[2](portfolio.id, 'Refused', 1)],
      }),
    ).rejects.toThrow(/refused/);

    expect(listOf(kind)).toBe(before);
    expect(await kind[4](portfolio.id)).toEqual(rowsBefore);
  });

  it('refuses an update of an item that is not loaded before sending anything', async () => {
    const portfolio = await portfolioWithItems('Current');
    const [cash] = state().assets;
    const from = await logMark();
    await expect(
      state().saveAssetBatch({
        remove: [cash!.id],
        update: [{ id: 'gone', changes: { description: 'X' } }],
        add: [assetInput(portfolio.id, 'New', 1)],
      }),
    ).rejects.toThrow('Asset not found: gone');
    expect(await sqlSentSince(from)).toEqual([]);
    expect(await databaseService.getAssets(portfolio.id)).toEqual(state().assets);
  });

  it('refuses additions without a current portfolio and writes nothing', async () => {
    const portfolio = await state().createPortfolio(portfolioInput('Unselected'));
    await expect(state().saveAssetBatch({ add: [assetInput(portfolio.id, 'Cash', 10)] })).rejects.toThrow(
      'No portfolio selected',
    );
    expect(await databaseService.getAssets(portfolio.id)).toEqual([]);
  });
});

describe('switching portfolios while an item action runs', () => {
  const KINDS = [
    ['assets', 'saveAsset', 'deleteAsset', 'addAsset', (id: string) => assetInput(id, 'Late', 5), 'assetCount'],
    [
      'liabilities',
      'saveLiability',
      'deleteLiability',
      'addLiability',
      (id: string) => liabilityInput(id, 'Late', 5),
      'liabilityCount',
    ],
    ['incomes', 'saveIncome', 'deleteIncome', 'addIncome', (id: string) => incomeInput(id, 'Late', 5), 'incomeCount'],
    [
      'expenses',
      'saveExpense',
      'deleteExpense',
      'addExpense',
      (id: string) => expenseInput(id, 'Late', 5),
      'expenseCount',
    ],
  ] as const;
  const CASES = KINDS.flatMap((kind) => (['add', 'delete'] as const).map((action) => [kind[0], action, kind] as const));

  // Guards against a write to the portfolio left behind landing under the one now shown.
  it.each(CASES)("shows only the new portfolio's %s when the %s ends after the switch", async (list, action, kind) => {
    const [, save, remove, add, input, count] = kind;
    const left = await state().createPortfolio(portfolioInput('Left'));
    const shown = await state().createPortfolio(portfolioInput('Shown'));
    const addItem = state()[add] as (item: ReturnType<typeof input>) => Promise<{ id: string }>;
    await state().selectPortfolio(shown.id);
    await addItem(input(shown.id));
    await state().selectPortfolio(left.id);
    const leftItem = await addItem(input(left.id));

    // The write to the portfolio left behind is held until the switch is done.
    let release!: () => void;
    let entered!: () => void;
    const writeStarted = new Promise<void>((resolve) => (entered = resolve));
    const held = new Promise<void>((resolve) => (release = resolve));
    const write = action === 'add' ? save : remove;
    const gated = {
      ...databaseService,
      async [write](argument: unknown) {
        entered();
        await held;
        return (databaseService[write] as (value: unknown) => Promise<void>)(argument);
      },
    } as StoreRepository;
    store = createPortfolioStore(gated);
    await state().selectPortfolio(left.id);

    const running =
      action === 'add'
        ? (state()[add] as (item: ReturnType<typeof input>) => Promise<unknown>)(input(left.id))
        : state()[remove](leftItem.id);
    await writeStarted;
    await state().selectPortfolio(shown.id);
    release();
    await running;

    expect(state().currentPortfolio?.id).toBe(shown.id);
    const items = state()[list] as { portfolioId: string }[];
    expect(items.map((item) => item.portfolioId)).toEqual([shown.id]);
    expect(state().computedSummary?.[count]).toBe(1);
  });
});

describe('summary', () => {
  it('is all zero without a current portfolio, with the effective USD tax rate', () => {
    getTaxSettingsStore().getState().setTaxRateOverride('USD', 0.15);
    state().recomputeSummary();
    expect(state().computedSummary).toMatchObject({ totalAssets: 0, netWorth: 0, assetCount: 0, defaultTaxRate: 0.15 });
  });

  it('converts a mixed-currency portfolio with the cached rates, and leaves items out without them', async () => {
    const portfolio = await state().createPortfolio(portfolioInput('Mixed', 'EUR'));
    await state().selectPortfolio(portfolio.id);
    await state().addAsset(assetInput(portfolio.id, 'Dollars', 1000, 'USD'));
    await state().addAsset(assetInput(portfolio.id, 'Euros', 500, 'EUR'));

    expect(state().computedSummary).toMatchObject({ totalAssets: 500, unconvertedItemCount: 1 });

    await exchangeRateCache.saveExchangeRates([
      { currencyCode: 'USD', rateToUsd: 1, fetchedAt: new Date() },
      { currencyCode: 'EUR', rateToUsd: 0.9, fetchedAt: new Date() },
    ]);
    store = initializeStore(databaseService);
    await state().selectPortfolio(portfolio.id);
    await initializeExchangeRateStorage(exchangeRateCache);

    expect(state().computedSummary).toMatchObject({ totalAssets: 1400, unconvertedItemCount: 0 });

    await state().updatePortfolio(portfolio.id, { baseCurrency: 'USD' });
    expect(state().computedSummary?.totalAssets).toBeCloseTo(1000 + 500 / 0.9, 6);
  });
});

describe('summary of a portfolio shown again', () => {
  /**
   * "Shown", with 1000 USD of cash bought for 400 and 500 EUR of cash, as a
   * fresh store reads it, and then "Other" selected.
   */
  async function leftPortfolio() {
    const shown = await state().createPortfolio(portfolioInput('Shown'));
    await state().selectPortfolio(shown.id);
    await state().addAsset({ ...assetInput(shown.id, 'Dollars', 1000), cost: 400 });
    await state().addAsset(assetInput(shown.id, 'Euros', 500, 'EUR'));
    const other = await portfolioWithItems('Other');
    store = createPortfolioStore(databaseService);
    await state().loadPortfolios();
    await state().selectPortfolio(shown.id);
    const before = state().computedSummary;
    await state().selectPortfolio(other.id);
    return { shown, before };
  }

  it('is the summary shown before while nothing it counts changed', async () => {
    const { shown, before } = await leftPortfolio();
    await state().selectPortfolio(shown.id);
    expect(state().computedSummary).toBe(before);
  });

  const CHANGES: [string, (shown: Portfolio) => Promise<void> | void, Partial<PortfolioSummary>][] = [
    [
      'a changed tax-rate override',
      () => getTaxSettingsStore().getState().setTaxRateOverride('USD', 0.1),
      { totalAssets: 1000, embeddedTaxLiability: 60 },
    ],
    [
      'new cached rates',
      () => store.setState({ exchangeRates: { USD: 1, EUR: 0.5 } }),
      { totalAssets: 2000, unconvertedItemCount: 0 },
    ],
    [
      'another base currency',
      (shown) => state().updatePortfolio(shown.id, { baseCurrency: 'EUR' }),
      { totalAssets: 500, unconvertedItemCount: 1 },
    ],
    [
      'an item written past the store',
      async (shown) => {
        const [dollars] = await databaseService.getAssets(shown.id);
        await databaseService.saveAsset({ ...dollars!, marketValue: 3000 });
      },
      { totalAssets: 3000, totalCostBasis: 400 },
    ],
  ];

  it.each(CHANGES)('counts %s made while another portfolio was shown', async (_, change, figures) => {
    const { shown, before } = await leftPortfolio();
    expect(before).toMatchObject({ totalAssets: 1000, unconvertedItemCount: 1 });
    await change(shown);
    await state().selectPortfolio(shown.id);
    expect(state().computedSummary).toMatchObject(figures);
    const { assets, liabilities, incomes, expenses, currentPortfolio } = state();
    const rate = (code: CurrencyCode) => getEffectiveTaxRate(code);
    expect(state().computedSummary).toEqual(
      computeSummary(
        assets,
        liabilities,
        incomes,
        expenses,
        rate,
        currentPortfolio!.baseCurrency,
        state().exchangeRates,
      ),
    );
  });
});

describe('selector hooks', () => {
  it('give the same object until a member they read changes', async () => {
    const global = initializeStore(databaseService);
    const { result } = renderHook(() => useAssets());
    const before = result.current;

    act(() => global.setState({ portfolios: [], error: 'unrelated' }));
    expect(result.current).toBe(before);

    act(() => global.setState({ assets: [] }));
    expect(result.current).not.toBe(before);
    expect(result.current.addAsset).toBe(before.addAsset);
  });
});
