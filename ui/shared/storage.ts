// The storage the stores and the rates hook are given at start-up. They are
// declared here, beside their users, and implemented over the database in
// services/database (databaseService, exchangeRateCache, appSettingsService),
// so that nothing in shared depends on how or where the data is kept. Every
// operation is asynchronous and raises the database's error to the caller.

import type { Asset, CurrencyCode, Expense, Income, Liability, Portfolio } from './domain';

/**
 * Portfolios and their four item kinds. Records read back carry only the
 * fields the database keeps; a save answers the record in that form.
 */
export interface PortfolioRepository {
  /** Every portfolio, most recently updated first. */
  getAllPortfolios(): Promise<Portfolio[]>;
  getPortfolio(id: string): Promise<Portfolio | null>;
  /** Inserts, or updates when the id exists. */
  savePortfolio(portfolio: Portfolio): Promise<void>;
  /** Removes the portfolio and its items. */
  deletePortfolio(id: string): Promise<void>;
  getAssets(portfolioId: string): Promise<Asset[]>;
  /** Inserts, or replaces when the id exists (and likewise for the other kinds). */
  saveAsset(asset: Asset): Promise<Asset>;
  deleteAsset(id: string): Promise<void>;
  getLiabilities(portfolioId: string): Promise<Liability[]>;
  saveLiability(liability: Liability): Promise<Liability>;
  deleteLiability(id: string): Promise<void>;
  getIncomes(portfolioId: string): Promise<Income[]>;
  saveIncome(income: Income): Promise<Income>;
  deleteIncome(id: string): Promise<void>;
  getExpenses(portfolioId: string): Promise<Expense[]>;
  saveExpense(expense: Expense): Promise<Expense>;
  deleteExpense(id: string): Promise<void>;
}

/** Many changes to the items of one kind, as a bulk grid saves them. */
export interface ItemChanges<T> {
  /** New items; an id that already exists fails the whole write. */
  created: readonly T[];
  /** Whole items written over the stored ones with the same id. */
  updated: readonly T[];
  deletedIds: readonly string[];
}

/** The created and updated items as a read gives them back (only the kept fields). */
export interface StoredChanges<T> {
  created: T[];
  updated: T[];
}

/** The repository plus the one-transaction writes that a bulk save and a duplicate need. */
export interface StoreRepository extends PortfolioRepository {
  /** Writes many changes of one kind in one transaction of batched statements, all or nothing. */
  saveAssetChanges(changes: ItemChanges<Asset>): Promise<StoredChanges<Asset>>;
  saveLiabilityChanges(changes: ItemChanges<Liability>): Promise<StoredChanges<Liability>>;
  saveIncomeChanges(changes: ItemChanges<Income>): Promise<StoredChanges<Income>>;
  saveExpenseChanges(changes: ItemChanges<Expense>): Promise<StoredChanges<Expense>>;
  /**
   * Reads the portfolio's item lists ahead, in slices that leave the page
   * free, so that a later read (a switch to it) finds them ready; they are
   * kept until a write touches them. Answers false once everything kept was
   * forgotten (the key changed or the database closed): reading further
   * ahead is no use then.
   */
  readAhead(portfolioId: string): Promise<boolean>;
  /** Replaces (or adds) one portfolio with its items, all or nothing. */
  importPortfolioBundle(
    portfolio: Portfolio,
    assets: Asset[],
    liabilities: Liability[],
    incomes: Income[],
    expenses: Expense[],
  ): Promise<void>;
}

/** One cached exchange rate. */
export interface ExchangeRate {
  currencyCode: CurrencyCode;
  /** Units of this currency per 1 US dollar. */
  rateToUsd: number;
  fetchedAt: Date;
}

export interface ExchangeRateCacheStatus {
  hasCachedRates: boolean;
  /** The newest fetchedAt; absent while the cache is empty. */
  lastUpdated?: Date;
  rateCount: number;
}

/** The last fetched rates, so that conversions work offline and a failed refresh can fall back to them. */
export interface ExchangeRateStorage {
  /** Ordered by currency code. */
  getExchangeRates(): Promise<ExchangeRate[]>;
  /** Inserts or replaces the listed currencies' rates; the others stay. */
  saveExchangeRates(rates: ExchangeRate[]): Promise<void>;
  getCacheStatus(): Promise<ExchangeRateCacheStatus>;
}

/** Named application settings as text; the tax-rate overrides are one of them. */
export interface TaxSettingsStorage {
  /** The stored text, or null when the key has none. */
  getAppSetting(key: string): Promise<string | null>;
  setAppSetting(key: string, value: string): Promise<void>;
}
