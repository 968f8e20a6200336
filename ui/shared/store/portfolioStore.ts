// The page's one store of portfolio data: the list of portfolios, the current
// portfolio with its four item lists, and their summary. Every change goes
// through an action that writes through the repository, puts the records as
// they were stored into the loaded list (in the order a read would give,
// without reading the list back) and recomputes the summary. Records are
// replaced, never changed in place, and the actions keep their identity for
// the store's whole life. A summary is remembered for the lists it was
// computed from, so a portfolio shown again with the same lists (a switch
// back, or to one read ahead) is not summed again.

import { useStore } from 'zustand';
import { createStore, type StoreApi } from 'zustand/vanilla';

import {
  computeSummary,
  rememberedInvestedSums,
  sameRates,
  type ExchangeRateMap,
  type PortfolioSummary,
} from '../analytics';
import { listMemo } from '../analytics/listMemo';
import type {
  Asset,
  CreateAssetInput,
  CreatePortfolioInput,
  CurrencyCode,
  Expense,
  Income,
  Liability,
  Portfolio,
} from '../domain';
// Not the domain index: the store is part of the first script, which leaves the schemas out.
import { mergeInOrder } from '../domain/itemOrder';
import { cutToLimit, PORTFOLIO_NAME_MAX_LENGTH } from '../domain/textLimits';
import { logger } from '../logger';
import type { ItemChanges, StoredChanges, StoreRepository } from '../storage';
import { yieldToPage } from '../yieldToPage';
import { getEffectiveTaxRate, taxSettingsStore, type TaxRateOverrides } from './taxSettingsStore';

type NewItem<T> = Omit<T, 'id' | 'createdAt' | 'updatedAt'>;

/** What a bulk grid saves of one kind: new items, changes to loaded ones and ids to delete. */
export interface ItemBatch<T> {
  add?: readonly NewItem<T>[];
  update?: readonly { id: string; changes: Partial<T> }[];
  remove?: readonly string[];
}

/** The batch's outcome: the new items (with their ids) and how many were updated and deleted. */
export interface ItemBatchResult<T> {
  created: T[];
  updated: number;
  deleted: number;
}

export interface PortfolioStoreState {
  currentPortfolio: Portfolio | null;
  portfolios: Portfolio[];
  assets: Asset[];
  liabilities: Liability[];
  incomes: Income[];
  expenses: Expense[];
  isLoading: boolean;
  error: string | null;
  computedSummary: PortfolioSummary | null;
  /** The cached rates the summary converts with (set at start-up and after each refresh). */
  exchangeRates: ExchangeRateMap;

  loadPortfolios: () => Promise<void>;
  selectPortfolio: (id: string) => Promise<void>;
  createPortfolio: (input: CreatePortfolioInput) => Promise<Portfolio>;
  updatePortfolio: (id: string, changes: Partial<Portfolio>) => Promise<void>;
  deletePortfolio: (id: string) => Promise<void>;
  duplicatePortfolio: (id: string, newName: string) => Promise<Portfolio>;
  cleanupExpiredPortfolios: () => Promise<number>;
  loadAssets: (portfolioId: string) => Promise<void>;
  loadLiabilities: (portfolioId: string) => Promise<void>;
  loadIncomes: (portfolioId: string) => Promise<void>;
  loadExpenses: (portfolioId: string) => Promise<void>;
  addAsset: (input: CreateAssetInput) => Promise<Asset>;
  addLiability: (input: NewItem<Liability>) => Promise<Liability>;
  addIncome: (input: NewItem<Income>) => Promise<Income>;
  addExpense: (input: NewItem<Expense>) => Promise<Expense>;
  /**
   * A bulk grid's changes of one kind in one write, all or nothing; the
   * list is updated from what was written, not read back.
   */
  saveAssetBatch: (batch: ItemBatch<Asset>) => Promise<ItemBatchResult<Asset>>;
  saveLiabilityBatch: (batch: ItemBatch<Liability>) => Promise<ItemBatchResult<Liability>>;
  saveIncomeBatch: (batch: ItemBatch<Income>) => Promise<ItemBatchResult<Income>>;
  saveExpenseBatch: (batch: ItemBatch<Expense>) => Promise<ItemBatchResult<Expense>>;
  updateAsset: (id: string, changes: Partial<Asset>) => Promise<void>;
  updateLiability: (id: string, changes: Partial<Liability>) => Promise<void>;
  updateIncome: (id: string, changes: Partial<Income>) => Promise<void>;
  updateExpense: (id: string, changes: Partial<Expense>) => Promise<void>;
  deleteAsset: (id: string) => Promise<void>;
  deleteLiability: (id: string) => Promise<void>;
  deleteIncome: (id: string) => Promise<void>;
  deleteExpense: (id: string) => Promise<void>;
  recomputeSummary: () => void;
  clearError: () => void;
}

export type PortfolioStore = StoreApi<PortfolioStoreState>;

type ItemListKey = 'assets' | 'liabilities' | 'incomes' | 'expenses';
type ItemOf<K extends ItemListKey> = PortfolioStoreState[K][number];

interface ItemKind<K extends ItemListKey> {
  list: K;
  label: string;
  read: (repository: StoreRepository, portfolioId: string) => Promise<ItemOf<K>[]>;
  /** Writes one item; answers it as a read gives it back. */
  save: (repository: StoreRepository, item: ItemOf<K>) => Promise<ItemOf<K>>;
  /** Writes many changes in one transaction; answers with the written items as a read gives them back. */
  saveChanges: (repository: StoreRepository, changes: ItemChanges<ItemOf<K>>) => Promise<StoredChanges<ItemOf<K>>>;
  remove: (repository: StoreRepository, id: string) => Promise<void>;
  /** The text the list is sorted by within a category, as the repository sorts it. */
  descriptionOf: (item: ItemOf<K>) => string;
}

const ASSETS: ItemKind<'assets'> = {
  list: 'assets',
  label: 'Asset',
  read: (repository, id) => repository.getAssets(id),
  save: (repository, item) => repository.saveAsset(item),
  saveChanges: (repository, changes) => repository.saveAssetChanges(changes),
  descriptionOf: (item) => item.description,
  remove: (repository, id) => repository.deleteAsset(id),
};
const LIABILITIES: ItemKind<'liabilities'> = {
  list: 'liabilities',
  label: 'Liability',
  read: (repository, id) => repository.getLiabilities(id),
  save: (repository, item) => repository.saveLiability(item),
  saveChanges: (repository, changes) => repository.saveLiabilityChanges(changes),
  descriptionOf: (item) => item.name,
  remove: (repository, id) => repository.deleteLiability(id),
};
const INCOMES: ItemKind<'incomes'> = {
  list: 'incomes',
  label: 'Income',
  read: (repository, id) => repository.getIncomes(id),
  save: (repository, item) => repository.saveIncome(item),
  saveChanges: (repository, changes) => repository.saveIncomeChanges(changes),
  descriptionOf: (item) => item.name,
  remove: (repository, id) => repository.deleteIncome(id),
};
const EXPENSES: ItemKind<'expenses'> = {
  list: 'expenses',
  label: 'Expense',
  read: (repository, id) => repository.getExpenses(id),
  save: (repository, item) => repository.saveExpense(item),
  saveChanges: (repository, changes) => repository.saveExpenseChanges(changes),
  descriptionOf: (item) => item.name,
  remove: (repository, id) => repository.deleteExpense(id),
};

function messageOf(failure: unknown): string {
  return failure instanceof Error ? failure.message : String(failure);
}

function notFound(id: string): Error {
  return new Error(`Portfolio not found: ${id}`);
}

interface SummaryInputs {
  assets: Asset[];
  liabilities: Liability[];
  incomes: Income[];
  expenses: Expense[];
  baseCurrency: Portfolio['baseCurrency'];
  exchangeRates: ExchangeRateMap;
}

/** What a summary depends on besides the lists; the overrides are replaced on every change. */
interface SummaryTerms {
  baseCurrency: Portfolio['baseCurrency'];
  exchangeRates: ExchangeRateMap;
  taxRateOverrides: TaxRateOverrides;
}

const summaries = listMemo<SummaryTerms, PortfolioSummary>(
  (a, b) =>
    a.baseCurrency === b.baseCurrency &&
    a.taxRateOverrides === b.taxRateOverrides &&
    sameRates(a.exchangeRates, b.exchangeRates),
);

/**
 * Every summary asks the tax settings at the moment it is computed, so a
 * changed override counts at once; one computed before from the same lists
 * under the same terms is answered again.
 */
function summarize(inputs: SummaryInputs): PortfolioSummary {
  const terms: SummaryTerms = {
    baseCurrency: inputs.baseCurrency,
    exchangeRates: { ...inputs.exchangeRates },
    taxRateOverrides: taxSettingsStore.getState().taxRateOverrides,
  };
  const lists = [inputs.assets, inputs.liabilities, inputs.incomes, inputs.expenses];
  return summaries.valueFor(lists, terms, () =>
    computeSummary(
      inputs.assets,
      inputs.liabilities,
      inputs.incomes,
      inputs.expenses,
      (code: CurrencyCode) => getEffectiveTaxRate(code),
      inputs.baseCurrency,
      inputs.exchangeRates,
    ),
  );
}

function summaryOf(state: PortfolioStoreState): PortfolioSummary {
  return summarize({ ...state, baseCurrency: state.currentPortfolio?.baseCurrency ?? 'USD' });
}

const NO_CURRENT_PORTFOLIO = {
  currentPortfolio: null,
  assets: [],
  liabilities: [],
  incomes: [],
  expenses: [],
  computedSummary: null,
} satisfies Partial<PortfolioStoreState>;

let latestCachedRates: ExchangeRateMap = {};

const NONE: ReadonlySet<string> = new Set();

export interface PortfolioStoreOptions {
  /**
   * Once a selection is installed, the other portfolios' item lists are read
   * ahead (most recently updated first), so that a switch finds them ready.
   */
  readAhead?: boolean;
}

/** The ids of `written` that `loaded` holds, found in one pass without a set of every loaded id. */
function loadedAmong(loaded: readonly { id: string }[], written: readonly { id: string }[]): Set<string> {
  const writtenIds = new Set(written.map((item) => item.id));
  const found = new Set<string>();
  for (const item of loaded) if (writtenIds.has(item.id)) found.add(item.id);
  return found;
}

export function createPortfolioStore(
  repository: StoreRepository,
  { readAhead = false }: PortfolioStoreOptions = {},
): PortfolioStore {
  return createStore<PortfolioStoreState>()((set, get) => {
    // Only the most recent selectPortfolio may install its result: two quick
    // clicks end on the portfolio clicked last, whichever read finishes first.
    let latestSelection = 0;
    // Counts changes of the current portfolio. A list read for one portfolio
    // (loadAssets and its twins) is installed only while the generation it
    // started under still holds, so a read that ends after a switch cannot
    // show its portfolio's items under another.
    let generation = 0;
    const switchCurrent = (next: Partial<PortfolioStoreState>) => {
      generation += 1;
      set(next);
    };

    const refreshPortfolioList = async () => set({ portfolios: await repository.getAllPortfolios() });

    // The figures of a portfolio read ahead are computed while the user
    // looks at the current one, and remembered for a switch to it: its
    // summary, then (in a task of its own) the invested sums the dashboard
    // draws its allocation from.
    const figureAhead = async (portfolio: Portfolio) => {
      const [assetList, liabilityList, incomeList, expenseList] = await Promise.all([
        repository.getAssets(portfolio.id),
        repository.getLiabilities(portfolio.id),
        repository.getIncomes(portfolio.id),
        repository.getExpenses(portfolio.id),
      ]);
      const { exchangeRates } = get();
      summarize({
        assets: assetList,
        liabilities: liabilityList,
        incomes: incomeList,
        expenses: expenseList,
        baseCurrency: portfolio.baseCurrency,
        exchangeRates,
      });
      await yieldToPage();
      rememberedInvestedSums(assetList, portfolio.baseCurrency, exchangeRates);
    };

    // One portfolio after the other, while the selection it follows is the
    // latest (a later one reads ahead in its own turn) and the repository
    // still keeps what was read.
    const readOthersAhead = async (selection: number) => {
      for (const portfolio of get().portfolios) {
        if (selection !== latestSelection) return;
        if (portfolio.id === get().currentPortfolio?.id) continue;
        if (!(await repository.readAhead(portfolio.id))) return;
        await yieldToPage();
        if (selection !== latestSelection) return;
        await figureAhead(portfolio);
      }
    };

    function recomputeSummary() {
      set({ computedSummary: summaryOf(get()) });
    }

    function itemActions<K extends ItemListKey>(kind: ItemKind<K>) {
      const readAndInstall = async (portfolioId: string) => {
        const startedUnder = generation;
        const list = await kind.read(repository, portfolioId);
        if (startedUnder !== generation) return;
        set({ [kind.list]: list } as Pick<PortfolioStoreState, K>);
        recomputeSummary();
      };
      // Puts what was written into the loaded list in the order a read
      // gives, and the summary of the lists with it, in one update. Items of
      // another portfolio (the current one changed meanwhile) stay out, and
      // so do updates of items it does not hold; a selection that read the
      // list after the write already holds them.
      const installWritten = (stored: StoredChanges<ItemOf<K>>, deletedIds: ReadonlySet<string> = NONE) => {
        const state = get();
        const current = state.currentPortfolio;
        if (!current) return;
        const loaded = state[kind.list] as ItemOf<K>[];
        const loadedIds = loadedAmong(loaded, [...stored.updated, ...stored.created]);
        const written = [
          ...stored.updated.filter((item) => loadedIds.has(item.id)),
          ...stored.created.filter((item) => item.portfolioId === current.id && !loadedIds.has(item.id)),
        ];
        // A replaced row is stored anew, after the rows it ties with.
        const leaving = new Set([...deletedIds, ...stored.updated.map((item) => item.id)]);
        const kept = leaving.size === 0 ? loaded : loaded.filter((item) => !leaving.has(item.id));
        if (written.length === 0 && kept.length === loaded.length) return;
        const list = mergeInOrder(kept, written, kind.descriptionOf);
        const lists = { [kind.list]: list } as Pick<PortfolioStoreState, K>;
        set({ ...lists, computedSummary: summaryOf({ ...state, ...lists }) });
      };
      return {
        load: async (portfolioId: string) => {
          try {
            await readAndInstall(portfolioId);
          } catch (failure) {
            set({ error: messageOf(failure) });
          }
        },
        add: async (input: NewItem<ItemOf<K>>): Promise<ItemOf<K>> => {
          if (!get().currentPortfolio) throw new Error('No portfolio selected');
          const now = new Date();
          const item = { ...input, id: crypto.randomUUID(), createdAt: now, updatedAt: now } as ItemOf<K>;
          installWritten({ created: [await kind.save(repository, item)], updated: [] });
          return item;
        },
        /**
         * Writes a bulk grid's additions, updates and deletions in one
         * transaction, all or nothing, then installs what was written into
         * the loaded list in the repository's order, without reading it back.
         * Every update must name a loaded item: a missing one refuses the
         * whole batch before anything is written.
         */
        saveBatch: async ({
          add = [],
          update = [],
          remove = [],
        }: ItemBatch<ItemOf<K>>): Promise<ItemBatchResult<ItemOf<K>>> => {
          if (add.length > 0 && !get().currentPortfolio) throw new Error('No portfolio selected');
          const now = new Date();
          const loadedById = new Map((get()[kind.list] as ItemOf<K>[]).map((item) => [item.id, item]));
          const updated = update.map(({ id, changes }) => {
            const loaded = loadedById.get(id);
            if (!loaded) throw new Error(`${kind.label} not found: ${id}`);
            return { ...loaded, ...changes, id, updatedAt: now };
          });
          const created = add.map(
            (input) => ({ ...input, id: crypto.randomUUID(), createdAt: now, updatedAt: now }) as ItemOf<K>,
          );
          const stored = await kind.saveChanges(repository, { created, updated, deletedIds: remove });
          installWritten(stored, new Set(remove));
          return { created, updated: updated.length, deleted: remove.length };
        },
        update: async (id: string, changes: Partial<ItemOf<K>>) => {
          const loaded = (get()[kind.list] as ItemOf<K>[]).find((item) => item.id === id);
          if (!loaded) throw new Error(`${kind.label} not found: ${id}`);
          const merged = { ...loaded, ...changes, id, updatedAt: new Date() } as ItemOf<K>;
          installWritten({ created: [], updated: [await kind.save(repository, merged)] });
        },
        remove: async (id: string) => {
          await kind.remove(repository, id);
          installWritten({ created: [], updated: [] }, new Set([id]));
        },
      };
    }

    const assets = itemActions(ASSETS);
    const liabilities = itemActions(LIABILITIES);
    const incomes = itemActions(INCOMES);
    const expenses = itemActions(EXPENSES);

    return {
      currentPortfolio: null,
      portfolios: [],
      assets: [],
      liabilities: [],
      incomes: [],
      expenses: [],
      isLoading: false,
      error: null,
      computedSummary: null,
      exchangeRates: latestCachedRates,

      async loadPortfolios() {
        set({ isLoading: true, error: null });
        try {
          set({ portfolios: await repository.getAllPortfolios(), isLoading: false });
        } catch (failure) {
          set({ error: messageOf(failure), isLoading: false });
        }
      },

      async selectPortfolio(id) {
        const selection = ++latestSelection;
        set({ isLoading: true, error: null });
        try {
          // All five reads at once: the lists need not wait for the portfolio
          // row, and are dropped when there is none.
          const [portfolio, assetList, liabilityList, incomeList, expenseList] = await Promise.all([
            repository.getPortfolio(id),
            repository.getAssets(id),
            repository.getLiabilities(id),
            repository.getIncomes(id),
            repository.getExpenses(id),
          ]);
          if (!portfolio) throw notFound(id);
          if (selection !== latestSelection) return;
          const lists = { assets: assetList, liabilities: liabilityList, incomes: incomeList, expenses: expenseList };
          switchCurrent({
            currentPortfolio: portfolio,
            ...lists,
            computedSummary: summarize({
              ...lists,
              baseCurrency: portfolio.baseCurrency,
              exchangeRates: get().exchangeRates,
            }),
            isLoading: false,
          });
          if (readAhead) {
            readOthersAhead(selection).catch((failure: unknown) =>
              logger.error('[Store] Reading the other portfolios ahead failed:', failure),
            );
          }
        } catch (failure) {
          if (selection !== latestSelection) return;
          set({ error: messageOf(failure), isLoading: false });
        }
      },

      async createPortfolio(input) {
        set({ isLoading: true, error: null });
        try {
          const now = new Date();
          const portfolio: Portfolio = {
            ...input,
            isActive: input.isActive ?? true,
            isLocked: input.isLocked ?? false,
            isImported: input.isImported ?? false,
            id: crypto.randomUUID(),
            createdAt: now,
            updatedAt: now,
          };
          await repository.savePortfolio(portfolio);
          await refreshPortfolioList();
          set({ isLoading: false });
          return portfolio;
        } catch (failure) {
          set({ error: messageOf(failure), isLoading: false });
          throw failure;
        }
      },

      async updatePortfolio(id, changes) {
        set({ isLoading: true, error: null });
        try {
          const stored = await repository.getPortfolio(id);
          if (!stored) throw notFound(id);
          const merged: Portfolio = { ...stored, ...changes, id, updatedAt: new Date() };
          await repository.savePortfolio(merged);
          const portfolios = await repository.getAllPortfolios();
          const current = get().currentPortfolio;
          if (current?.id !== id) {
            set({ portfolios, isLoading: false });
            return;
          }
          // A new base currency changes every converted figure of the summary.
          const computedSummary =
            merged.baseCurrency !== current.baseCurrency
              ? summaryOf({ ...get(), currentPortfolio: merged })
              : get().computedSummary;
          set({ portfolios, currentPortfolio: merged, computedSummary, isLoading: false });
        } catch (failure) {
          set({ error: messageOf(failure), isLoading: false });
          throw failure;
        }
      },

      async deletePortfolio(id) {
        set({ isLoading: true, error: null });
        try {
          await repository.deletePortfolio(id);
          const portfolios = await repository.getAllPortfolios();
          if (get().currentPortfolio?.id === id)
            switchCurrent({ portfolios, ...NO_CURRENT_PORTFOLIO, isLoading: false });
          else set({ portfolios, isLoading: false });
        } catch (failure) {
          set({ error: messageOf(failure), isLoading: false });
          throw failure;
        }
      },

      async duplicatePortfolio(id, newName) {
        set({ isLoading: true, error: null });
        try {
          const source = await repository.getPortfolio(id);
          if (!source) throw notFound(id);
          const now = new Date();
          // "<name> (Copy)" of a name at its limit would be longer than any portfolio may be.
          const name = cutToLimit(newName, PORTFOLIO_NAME_MAX_LENGTH);
          const copy: Portfolio = { ...source, id: crypto.randomUUID(), name, createdAt: now, updatedAt: now };
          const [assetList, liabilityList, incomeList, expenseList] = await Promise.all([
            repository.getAssets(id),
            repository.getLiabilities(id),
            repository.getIncomes(id),
            repository.getExpenses(id),
          ]);
          const copyItem = <T extends { id: string; portfolioId: string }>(item: T): T => ({
            ...item,
            id: crypto.randomUUID(),
            portfolioId: copy.id,
            createdAt: now,
            updatedAt: now,
          });
          // One transaction: a failure part-way leaves no half copy behind.
          await repository.importPortfolioBundle(
            copy,
            assetList.map(copyItem),
            liabilityList.map(copyItem),
            incomeList.map(copyItem),
            expenseList.map(copyItem),
          );
          await refreshPortfolioList();
          set({ isLoading: false });
          return copy;
        } catch (failure) {
          set({ error: messageOf(failure), isLoading: false });
          throw failure;
        }
      },

      async cleanupExpiredPortfolios() {
        try {
          const all = await repository.getAllPortfolios();
          const now = Date.now();
          let deleted = 0;
          for (const portfolio of all) {
            const expiresAt = portfolio.expiresAt ? new Date(portfolio.expiresAt).getTime() : NaN;
            if (!portfolio.isImported || !(expiresAt < now)) continue;
            await repository.deletePortfolio(portfolio.id);
            deleted++;
            if (get().currentPortfolio?.id === portfolio.id) switchCurrent(NO_CURRENT_PORTFOLIO);
          }
          if (deleted > 0) await refreshPortfolioList();
          return deleted;
        } catch (failure) {
          logger.error('Failed to cleanup expired portfolios:', failure);
          return 0;
        }
      },

      loadAssets: assets.load,
      loadLiabilities: liabilities.load,
      loadIncomes: incomes.load,
      loadExpenses: expenses.load,
      addAsset: assets.add,
      addLiability: liabilities.add,
      addIncome: incomes.add,
      addExpense: expenses.add,
      saveAssetBatch: assets.saveBatch,
      saveLiabilityBatch: liabilities.saveBatch,
      saveIncomeBatch: incomes.saveBatch,
      saveExpenseBatch: expenses.saveBatch,
      updateAsset: assets.update,
      updateLiability: liabilities.update,
      updateIncome: incomes.update,
      updateExpense: expenses.update,
      deleteAsset: assets.remove,
      deleteLiability: liabilities.remove,
      deleteIncome: incomes.remove,
      deleteExpense: expenses.remove,
      recomputeSummary,
      clearError: () => set({ error: null }),
    };
  });
}

let globalStore: PortfolioStore | null = null;

/** Makes the one global store; later calls keep the first. */
export function initializeStore(repository: StoreRepository, options?: PortfolioStoreOptions): PortfolioStore {
  globalStore ??= createPortfolioStore(repository, options);
  return globalStore;
}

export function getStore(): PortfolioStore {
  if (!globalStore) throw new Error('Store not initialized. Call initializeStore() first.');
  return globalStore;
}

/**
 * Hands freshly cached rates to the store (the rate cache at start-up, then
 * every successful refresh) and recomputes a summary that is already shown.
 */
export function installStoreExchangeRates(rates: ExchangeRateMap): void {
  latestCachedRates = rates;
  if (!globalStore) return;
  globalStore.setState({ exchangeRates: rates });
  if (globalStore.getState().computedSummary) globalStore.getState().recomputeSummary();
}

export function usePortfolioStore(): PortfolioStoreState;
export function usePortfolioStore<T>(selector: (state: PortfolioStoreState) => T): T;
export function usePortfolioStore<T>(selector?: (state: PortfolioStoreState) => T): T | PortfolioStoreState {
  const select: (state: PortfolioStoreState) => T | PortfolioStoreState = selector ?? wholeState;
  return useStore(getStore(), select);
}

function wholeState(state: PortfolioStoreState): PortfolioStoreState {
  return state;
}
