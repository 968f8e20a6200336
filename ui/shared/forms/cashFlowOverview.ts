// The figures of the income and expenses pages in the base currency: the
// yearly amounts entered on assets per asset category ("Calculated from
// Assets"), the records annualised, their sum and the items left out of it
// for want of a rate.

import { annualizeAmount, type ExchangeRateMap } from '../analytics';
import { getAssetCategoryLabel, type Asset, type AssetCategory, type CurrencyCode } from '../domain';
import { assetFlowsOf } from './assetFlows';
import { converterToBase, recordAmountOf, totalInBase } from './baseTotals';

export interface RollupEntry {
  category: AssetCategory;
  label: string;
  value: number;
}

export interface CashFlowOverview {
  /** The categories whose converted value is not 0, in the page's order. */
  lines: RollupEntry[];
  total: number;
  leftOut: number;
  /** Records left out because their amount could not be read. */
  unreadable: number;
  isEmpty: boolean;
}

export interface CashFlowSources<R> {
  assets: readonly Asset[];
  records: readonly R[];
  /** The asset field that carries the yearly amount. */
  assetField: 'annualIncome' | 'annualExpense';
  /** The categories whose asset form carries that field, in the page's order. */
  categories: readonly AssetCategory[];
  base: CurrencyCode;
  rates: ExchangeRateMap;
}

type PeriodicRecord = { amount: number; frequency: string; currency?: CurrencyCode };

export function buildCashFlowOverview<R extends PeriodicRecord>(sources: CashFlowSources<R>): CashFlowOverview {
  const { assets, records, assetField, categories, base, rates } = sources;
  const toBase = converterToBase(base, rates);
  const flows = assetFlowsOf(assets, base, rates)[assetField === 'annualIncome' ? 'income' : 'expense'];
  const byCategory = categories.map((category) => ({
    category,
    total: flows.get(category)?.total ?? 0,
    leftOut: flows.get(category)?.leftOut ?? 0,
  }));
  // Converted before annualising, in the order the summary takes.
  const manual = totalInBase(
    records,
    (record) => recordAmountOf(record.amount),
    toBase,
    (converted, record) => annualizeAmount(converted, record.frequency),
  );
  const rollupSum = byCategory.reduce((sum, entry) => sum + entry.total, 0);
  return {
    lines: byCategory
      .filter((entry) => entry.total !== 0)
      .map((entry) => ({ category: entry.category, label: getAssetCategoryLabel(entry.category), value: entry.total })),
    total: rollupSum + manual.total,
    leftOut: byCategory.reduce((sum, entry) => sum + entry.leftOut, 0) + manual.leftOut,
    unreadable: manual.unreadable,
    isEmpty: records.length === 0 && !(rollupSum > 0),
  };
}
