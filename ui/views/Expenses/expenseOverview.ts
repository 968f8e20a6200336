// The expenses page's figures: the annual expenses entered on assets and the
// manual expenses at face value, and the charitable share of income converted
// into the base currency.

import {
  calculateAssetExpensesByCategory,
  calculateCharitablePercentageInCurrency,
  calculateManualExpenses,
  calculateTotalIncomeInCurrency,
  type CharitablePercentageResult,
  type ExchangeRateMap,
} from '../../shared/analytics';
import type { Asset, AssetCategory, CurrencyCode, Expense, Income } from '../../shared/domain';
import { assetRollup, type AssetRollup } from '../../shared/forms';

/** The categories whose asset form carries an annual expense, in the page's order. */
export const EXPENSE_ROLLUP_CATEGORIES: readonly AssetCategory[] = ['REAL_ESTATE', 'BUSINESS_OWNERSHIP', 'USE_ASSETS', 'OTHERS'];

export interface ExpenseOverview {
  rollup: AssetRollup;
  total: number;
  isEmpty: boolean;
}

export function buildExpenseOverview(assets: readonly Asset[], expenses: readonly Expense[]): ExpenseOverview {
  const rollup = assetRollup(calculateAssetExpensesByCategory(assets), EXPENSE_ROLLUP_CATEGORIES);
  const total = rollup.sum + calculateManualExpenses(expenses);
  return { rollup, total, isEmpty: expenses.length === 0 && !(rollup.sum > 0) };
}

export function charitableShare(
  assets: readonly Asset[],
  incomes: readonly Income[],
  expenses: readonly Expense[],
  baseCurrency: CurrencyCode,
  rates: ExchangeRateMap,
): CharitablePercentageResult {
  const income = calculateTotalIncomeInCurrency(assets, incomes, baseCurrency, rates).value;
  return calculateCharitablePercentageInCurrency(expenses, income, baseCurrency, rates);
}
