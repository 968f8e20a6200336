// The expenses page's figures in the base currency: the annual expenses
// entered on assets, the manual expenses, and the charitable share of income.

import {
  calculateCharitablePercentageInCurrency,
  calculateManualIncomeInCurrency,
  type CharitablePercentageResult,
  type ExchangeRateMap,
} from '../../shared/analytics';
import type { Asset, AssetCategory, CurrencyCode, Expense, Income } from '../../shared/domain';
import { assetFlowsOf, buildCashFlowOverview, type CashFlowOverview } from '../../shared/forms';

/** The categories whose asset form carries an annual expense, in the page's order. */
const EXPENSE_ROLLUP_CATEGORIES: readonly AssetCategory[] = [
  'REAL_ESTATE',
  'BUSINESS_OWNERSHIP',
  'USE_ASSETS',
  'OTHERS',
];

export function buildExpenseOverview(
  assets: readonly Asset[],
  expenses: readonly Expense[],
  base: CurrencyCode,
  rates: ExchangeRateMap,
): CashFlowOverview {
  return buildCashFlowOverview({
    assets,
    records: expenses,
    assetField: 'annualExpense',
    categories: EXPENSE_ROLLUP_CATEGORIES,
    base,
    rates,
  });
}

export interface CharitableShare extends CharitablePercentageResult {
  /** False when some income could not be converted: the share is then no share of all income. */
  incomeComplete: boolean;
}

/**
 * The charitable share of all income, both in the base currency. The income
 * goes in with its completeness, so a share over an income that could not be
 * wholly converted is marked incomplete.
 */
export function charitableShare(
  assets: readonly Asset[],
  incomes: readonly Income[],
  expenses: readonly Expense[],
  baseCurrency: CurrencyCode,
  rates: ExchangeRateMap,
): CharitableShare {
  // The assets' part is the one the income and liabilities pages share: remembered, not walked again.
  const fromAssets = assetFlowsOf(assets, baseCurrency, rates).positiveIncome;
  const manual = calculateManualIncomeInCurrency(incomes, baseCurrency, rates);
  const income = {
    value: fromAssets.value + manual.value,
    complete: fromAssets.complete && manual.complete,
    unconvertedCount: fromAssets.unconvertedCount + manual.unconvertedCount,
  };
  return {
    ...calculateCharitablePercentageInCurrency(expenses, income, baseCurrency, rates),
    incomeComplete: income.complete,
  };
}
