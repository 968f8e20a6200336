// What the record pages take from the assets, in the base currency: the
// yearly incomes and expenses entered on assets per category, the positive
// incomes as the charitable share adds them, and the indebted assets that
// cannot be converted. One walk gives all of it, remembered for the very
// assets (see listMemo): the liabilities, income and expenses pages of a
// portfolio of 14,000 assets each went over all of them on every visit.

import { ratePair, rememberedForAssets, type ExchangeRateMap, type RatePair } from '../analytics';
import type { ConvertedTotal } from '../analytics/aggregate';
import type { Asset, AssetCategory, CurrencyCode } from '../domain';
import type { BaseTotal } from './baseTotals';

// Dividing and multiplying by 1 is exact: the base currency's amounts go through the same conversion unchanged.
const SAME_CURRENCY: RatePair = { fromRate: 1, toRate: 1 };

export interface AssetFlows {
  /** Per category, the yearly incomes entered on assets; a category without one is absent. */
  income: ReadonlyMap<AssetCategory, BaseTotal>;
  /** The same for the yearly expenses. */
  expense: ReadonlyMap<AssetCategory, BaseTotal>;
  /** The positive asset incomes added in the assets' order, as calculateAssetIncomeInCurrency adds them. */
  positiveIncome: ConvertedTotal;
  /** Assets whose debt is left out of the totals for want of a rate. */
  debtLeftOut: number;
}

/** The amount when it is a finite number other than 0, else NaN (no boxed undefined on the per-asset path). */
function takingPart(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) && value !== 0 ? value : NaN;
}

/** Per-category sums kept in arrays by category number, turned into maps once at the end. */
class CategorySums {
  readonly categories: AssetCategory[] = [];
  readonly incomeTotal: number[] = [];
  readonly incomeLeftOut: number[] = [];
  readonly expenseTotal: number[] = [];
  readonly expenseLeftOut: number[] = [];
  readonly hasIncome: boolean[] = [];
  readonly hasExpense: boolean[] = [];

  numberOf(category: AssetCategory): number {
    const categories = this.categories;
    for (let i = 0; i < categories.length; i++) if (categories[i] === category) return i;
    this.incomeTotal.push(0);
    this.incomeLeftOut.push(0);
    this.expenseTotal.push(0);
    this.expenseLeftOut.push(0);
    this.hasIncome.push(false);
    this.hasExpense.push(false);
    return categories.push(category) - 1;
  }

  map(total: number[], leftOut: number[], has: boolean[]): Map<AssetCategory, BaseTotal> {
    const map = new Map<AssetCategory, BaseTotal>();
    this.categories.forEach((category, i) => {
      if (has[i]) map.set(category, { total: total[i]!, leftOut: leftOut[i]!, unreadable: 0 });
    });
    return map;
  }
}

function walk(assets: readonly Asset[], base: CurrencyCode, rates: ExchangeRateMap): AssetFlows {
  // The rates of each currency are looked up once; an amount converts as convertCurrency converts it.
  const codes: string[] = [];
  const pairs: (RatePair | null)[] = [];
  const pairOf = (code: string): RatePair | null => {
    for (let i = 0; i < codes.length; i++) if (codes[i] === code) return pairs[i]!;
    const pair = code === base ? SAME_CURRENCY : (ratePair(code as CurrencyCode, base, rates) ?? null);
    codes.push(code);
    pairs.push(pair);
    return pair;
  };
  const sums = new CategorySums();
  let positiveValue = 0;
  let positiveLeftOut = 0;
  let debtLeftOut = 0;
  for (const asset of assets) {
    const pair = pairOf(asset.currency || base);
    // A yearly amount of 0, none or one that could not be read takes no part.
    const income = takingPart(asset.annualIncome);
    const expense = takingPart(asset.annualExpense);
    if (!Number.isNaN(income) || !Number.isNaN(expense)) {
      const category = sums.numberOf(asset.category);
      if (!Number.isNaN(income)) {
        sums.hasIncome[category] = true;
        const converted = pair === null ? NaN : (income / pair.fromRate) * pair.toRate;
        if (pair === null) sums.incomeLeftOut[category]! += 1;
        else sums.incomeTotal[category]! += converted;
        // That sum converts from the asset's own currency alone: one without a currency is not converted.
        if (income > 0) {
          if (pair === null || !asset.currency) positiveLeftOut += 1;
          else positiveValue += converted;
        }
      }
      if (!Number.isNaN(expense)) {
        sums.hasExpense[category] = true;
        if (pair === null) sums.expenseLeftOut[category]! += 1;
        else sums.expenseTotal[category]! += (expense / pair.fromRate) * pair.toRate;
      }
    }
    if (pair === null && takingPart(asset.associatedDebt) > 0) debtLeftOut += 1;
  }
  return {
    income: sums.map(sums.incomeTotal, sums.incomeLeftOut, sums.hasIncome),
    expense: sums.map(sums.expenseTotal, sums.expenseLeftOut, sums.hasExpense),
    positiveIncome: { value: positiveValue, complete: positiveLeftOut === 0, unconvertedCount: positiveLeftOut },
    debtLeftOut,
  };
}

/** The assets' flows in a base currency, remembered for the very same assets; the answer is shared and must not be changed. */
export const assetFlowsOf = rememberedForAssets(walk);
