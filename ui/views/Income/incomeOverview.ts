// The income page's figures in the base currency: the annual incomes entered
// on assets per category, the manual incomes annualised, and their sum.

import type { ExchangeRateMap } from '../../shared/analytics';
import type { Asset, AssetCategory, CurrencyCode, Income } from '../../shared/domain';
import { buildCashFlowOverview, type CashFlowOverview } from '../../shared/forms';

/** The categories whose asset form carries an annual income, in the page's order. */
const INCOME_ROLLUP_CATEGORIES: readonly AssetCategory[] = [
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

export function buildIncomeOverview(
  assets: readonly Asset[],
  incomes: readonly Income[],
  base: CurrencyCode,
  rates: ExchangeRateMap,
): CashFlowOverview {
  return buildCashFlowOverview({
    assets,
    records: incomes,
    assetField: 'annualIncome',
    categories: INCOME_ROLLUP_CATEGORIES,
    base,
    rates,
  });
}
