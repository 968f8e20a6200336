// The income page's figures, all at face value: the annual incomes entered on
// assets per category, the manual incomes annualised, and their sum.

import { calculateAssetIncomeByCategory, calculateManualIncome } from '../../shared/analytics';
import type { Asset, AssetCategory, Income } from '../../shared/domain';
import { assetRollup, type AssetRollup } from '../../shared/forms';

/** The categories whose asset form carries an annual income, in the page's order. */
export const INCOME_ROLLUP_CATEGORIES: readonly AssetCategory[] = [
  'CASH',
  'STOCKS',
  'REAL_ESTATE',
  'BUSINESS_OWNERSHIP',
  'PRIVATE_EQUITY',
  'VENTURE_CAPITAL',
  'FIXED_INCOME',
  'PRIVATE_CREDIT',
  'OTHERS',
];

export interface IncomeOverview {
  rollup: AssetRollup;
  total: number;
  isEmpty: boolean;
}

export function buildIncomeOverview(assets: readonly Asset[], incomes: readonly Income[]): IncomeOverview {
  const rollup = assetRollup(calculateAssetIncomeByCategory(assets), INCOME_ROLLUP_CATEGORIES);
  const total = rollup.sum + calculateManualIncome(incomes);
  return { rollup, total, isEmpty: incomes.length === 0 && !(rollup.sum > 0) };
}
