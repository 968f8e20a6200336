import type { Asset, CurrencyCode, Liability } from '../domain';
import { constantTable, lookup } from '../domain/table';
import { getAssetValue, readableAssetValue } from './conversion';
import { CategoryMap, emptyCategoryMap, finiteOrUndefined, finiteOrZero, sum } from './numbers';
import { calculateTotalAssets, calculateTotalLiabilities, ratioOf } from './totals';

/** Default capital-gains tax rate per currency, as a fraction of the gain; 0 means no tax. */
export const DEFAULT_CAPITAL_GAINS_TAX_RATES: Readonly<Record<CurrencyCode, number>> = constantTable({
  USD: 0.238,
  EUR: 0.26375,
  GBP: 0.2,
  CHF: 0,
  JPY: 0.20315,
  CAD: 0.2676,
  AUD: 0.225,
  NZD: 0,
  HKD: 0,
  SGD: 0,
  CNY: 0.2,
  INR: 0.125,
  BRL: 0.15,
  MXN: 0.1,
  SEK: 0.3,
  NOK: 0.22,
  DKK: 0.42,
  ZAR: 0.18,
  KRW: 0.22,
  TWD: 0,
  THB: 0,
  MYR: 0,
  IDR: 0.001,
  PHP: 0.15,
  ILS: 0.25,
  AED: 0,
  SAR: 0,
  PLN: 0.19,
  CZK: 0.15,
  HUF: 0.15,
  RUB: 0.13,
  TRY: 0,
});

/** Rate for a code without an entry, and of a summary computed without tax settings. */
export const DEFAULT_TAX_RATE = 0.238;

/** The effective capital-gains rate (a fraction) of a currency. */
export type TaxRateLookup = (currency: CurrencyCode) => number;

export interface UnrealizedGainsTotal {
  total: number;
  assetsWithCostBasis: number;
  assetsWithoutCostBasis: number;
}

/** Sums over the assets of one category that have a cost. */
export interface CategoryGain {
  gain: number;
  costBasis: number;
  marketValue: number;
}

/** Shares of the total asset value, in percent; null when that total is 0 or below. */
export interface PortfolioRatios {
  cash: number | null;
  productive: number | null;
  lifestyle: number | null;
  liabilityRatio: number | null;
}

export function getDefaultTaxRateForCurrency(code: string): number {
  return lookup(DEFAULT_CAPITAL_GAINS_TAX_RATES, code) ?? DEFAULT_TAX_RATE;
}

/** No value without a cost basis; a cost of 0 makes the whole value a gain. */
export function calculateAssetUnrealizedGain(asset: Asset): number | undefined {
  // No gain of a value that could not be read.
  const cost = finiteOrUndefined(asset.cost);
  const value = readableAssetValue(asset);
  return cost === undefined || value === undefined ? undefined : value - cost;
}

export function calculateTotalUnrealizedGains(assets: readonly Asset[]): UnrealizedGainsTotal {
  const result: UnrealizedGainsTotal = { total: 0, assetsWithCostBasis: 0, assetsWithoutCostBasis: 0 };
  for (const asset of assets) {
    const gain = calculateAssetUnrealizedGain(asset);
    if (gain === undefined) {
      result.assetsWithoutCostBasis += 1;
    } else {
      result.total += gain;
      result.assetsWithCostBasis += 1;
    }
  }
  return result;
}

export function calculateUnrealizedGainsByCategory(assets: readonly Asset[]): CategoryMap<CategoryGain> {
  const byCategory = emptyCategoryMap<CategoryGain>();
  for (const asset of assets) {
    const cost = finiteOrUndefined(asset.cost);
    if (cost === undefined) continue;
    const value = getAssetValue(asset);
    const entry = Object.hasOwn(byCategory, asset.category) ? byCategory[asset.category] : undefined;
    const gain = entry ?? { gain: 0, costBasis: 0, marketValue: 0 };
    gain.gain += value - cost;
    gain.costBasis += cost;
    gain.marketValue += value;
    byCategory[asset.category] = gain;
  }
  return byCategory;
}

export function calculateTotalCostBasis(assets: readonly Asset[]): number {
  return sum(assets, (asset) => finiteOrZero(asset.cost));
}

function positiveGain(asset: Asset): number {
  const gain = calculateAssetUnrealizedGain(asset);
  return gain !== undefined && gain > 0 ? gain : 0;
}

/** Tax on the positive gains only; losses do not offset them. Face value. */
export function calculateEmbeddedTaxLiability(assets: readonly Asset[], rate: number = DEFAULT_TAX_RATE): number {
  return sum(assets, positiveGain) * rate;
}

/** A tax rate that is not a finite number taxes nothing rather than turning the total into NaN. */
export function taxRateFor(lookupRate: TaxRateLookup, currency: CurrencyCode): number {
  return finiteOrZero(lookupRate(currency));
}

/** Each gain taxed at its own currency's rate, in its own currency; the products added at face value. */
export function calculateEmbeddedTaxLiabilityPerCurrency(
  assets: readonly Asset[],
  lookupRate: TaxRateLookup,
  baseCurrency: CurrencyCode,
): number {
  return sum(assets, (asset) => {
    const gain = positiveGain(asset);
    return gain === 0 ? 0 : gain * taxRateFor(lookupRate, asset.currency || baseCurrency);
  });
}

// ---- Allocation ratios printed by the slide deck (percent of the face-value total) ----

const PRODUCTIVE_CATEGORIES: ReadonlySet<string> = new Set([
  'STOCKS',
  'REAL_ESTATE',
  'BUSINESS_OWNERSHIP',
  'PRIVATE_EQUITY',
  'VENTURE_CAPITAL',
  'FIXED_INCOME',
  'PRIVATE_CREDIT',
]);

function shareOfAssets(assets: readonly Asset[], part: number): number | null {
  const share = ratioOf(part, calculateTotalAssets(assets));
  return share === null ? null : share * 100;
}

function shareOfCategories(assets: readonly Asset[], includes: (category: string) => boolean): number | null {
  return shareOfAssets(assets, calculateTotalAssets(assets.filter((asset) => includes(asset.category))));
}

export function calculateCashRatio(assets: readonly Asset[]): number | null {
  return shareOfCategories(assets, (category) => category === 'CASH');
}

export function calculateProductiveAssetRatio(assets: readonly Asset[]): number | null {
  return shareOfCategories(assets, (category) => PRODUCTIVE_CATEGORIES.has(category));
}

export function calculateLifestyleAssetRatio(assets: readonly Asset[]): number | null {
  return shareOfCategories(assets, (category) => category === 'USE_ASSETS');
}

/** Liabilities (without associated debt) against the asset total; may exceed 100. */
export function calculateLiabilityRatio(assets: readonly Asset[], liabilities: readonly Liability[]): number | null {
  return shareOfAssets(assets, calculateTotalLiabilities(liabilities));
}

export function calculatePortfolioRatios(assets: readonly Asset[], liabilities: readonly Liability[]): PortfolioRatios {
  return {
    cash: calculateCashRatio(assets),
    productive: calculateProductiveAssetRatio(assets),
    lifestyle: calculateLifestyleAssetRatio(assets),
    liabilityRatio: calculateLiabilityRatio(assets, liabilities),
  };
}
