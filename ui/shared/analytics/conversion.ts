import type { Asset, CurrencyCode, Liability } from '../domain';
import { lookup } from '../domain/table';
import { convertedByCategory, type ConvertedCategoryTotals } from './aggregate';
import { listMemo } from './listMemo';
import { finiteOrUndefined, finiteOrZero } from './numbers';

/** Units of each currency per 1 US dollar (USD maps to 1); may be empty or lack codes. */
export type ExchangeRateMap = Partial<Record<CurrencyCode, number>>;

function usableRate(rates: ExchangeRateMap, code: unknown): number | undefined {
  const rate = finiteOrUndefined(lookup(rates, code));
  return rate !== undefined && rate > 0 ? rate : undefined;
}

/** Whether two rate maps hold the same rates. */
export function sameRates(a: ExchangeRateMap, b: ExchangeRateMap): boolean {
  const codes = Object.keys(a) as CurrencyCode[];
  return codes.length === Object.keys(b).length && codes.every((code) => Object.is(a[code], b[code]));
}

/** The two rates of a conversion: an amount converts as (amount / fromRate) * toRate. */
export interface RatePair {
  fromRate: number;
  toRate: number;
}

/**
 * The rates convertCurrency would use between two different currencies,
 * looked up once for callers that convert many amounts of the same pair;
 * nothing when the pair cannot be converted.
 */
export function ratePair(from: CurrencyCode, to: CurrencyCode, rates: ExchangeRateMap): RatePair | undefined {
  const fromRate = usableRate(rates, from);
  const toRate = usableRate(rates, to);
  return fromRate === undefined || toRate === undefined ? undefined : { fromRate, toRate };
}

/**
 * Converts through the USD pivot: amount / rate[from] * rate[to], in that
 * order and unrounded. The same currency converts unchanged without rates;
 * a missing, non-finite or non-positive rate gives no value, and so does an
 * amount that could not be read (NaN).
 */
export function convertCurrency(
  amount: number,
  from: CurrencyCode,
  to: CurrencyCode,
  rates: ExchangeRateMap,
): number | undefined {
  if (isUnreadableAmount(amount)) return undefined;
  if (from === to) return amount;
  const fromRate = usableRate(rates, from);
  const toRate = usableRate(rates, to);
  if (fromRate === undefined || toRate === undefined) return undefined;
  return (amount / fromRate) * toRate;
}

/**
 * The one value that counts for an asset: the equity value for private
 * equity and venture capital when one is set (also 0), else the market value.
 */
export function getAssetValue(asset: Asset): number {
  if (asset.category === 'PRIVATE_EQUITY' || asset.category === 'VENTURE_CAPITAL') {
    const equity = finiteOrUndefined(asset.equityMarketValue);
    if (equity !== undefined) return equity;
  }
  return finiteOrZero(asset.marketValue);
}

/** An amount that did not decrypt reads as NaN: it has no value in any currency. */
export function isUnreadableAmount(amount: unknown): boolean {
  return typeof amount === 'number' && Number.isNaN(amount);
}

/**
 * The asset's value as getAssetValue gives it, or nothing when the amount
 * that counts could not be read: the totals in a currency then leave the
 * asset out and count it, as they do one without a rate.
 */
export function readableAssetValue(asset: Asset): number | undefined {
  const equityCounts =
    (asset.category === 'PRIVATE_EQUITY' || asset.category === 'VENTURE_CAPITAL') &&
    asset.equityMarketValue !== undefined;
  return isUnreadableAmount(equityCounts ? asset.equityMarketValue : asset.marketValue)
    ? undefined
    : getAssetValue(asset);
}

export function getAssetValueInCurrency(
  asset: Asset,
  target: CurrencyCode,
  rates: ExchangeRateMap,
): number | undefined {
  const value = readableAssetValue(asset);
  return value === undefined ? undefined : convertCurrency(value, asset.currency, target, rates);
}

export function getLiabilityValueInCurrency(
  liability: Liability,
  target: CurrencyCode,
  rates: ExchangeRateMap,
): number | undefined {
  if (isUnreadableAmount(liability.currentBalance)) return undefined;
  return convertCurrency(finiteOrZero(liability.currentBalance), liability.currency, target, rates);
}

export function calculateAssetsByCategoryInCurrency(
  assets: readonly Asset[],
  target: CurrencyCode,
  rates: ExchangeRateMap,
): ConvertedCategoryTotals {
  return convertedByCategory(assets, (asset) => getAssetValueInCurrency(asset, target, rates));
}

export interface InvestedCategorySums {
  /** Categories with a positive sum, largest first; equal sums in the order their categories first occur. */
  sums: { category: Asset['category']; value: number }[];
  total: number;
  /** Assets left out for want of a rate. */
  leftOut: number;
}

/**
 * The invested assets (all but use assets) by category in `target`, each
 * asset converted on its own; one without a currency counts as it stands.
 */
export function investedAssetsByCategory(
  assets: readonly Asset[],
  target: CurrencyCode,
  rates: ExchangeRateMap,
): InvestedCategorySums {
  // A Map keeps the order in which categories first occur, and the sort below
  // is stable, so equal sums stay in that order.
  const sums = new Map<Asset['category'], number>();
  let total = 0;
  let leftOut = 0;
  for (const asset of assets) {
    if (asset.category === 'USE_ASSETS') continue;
    const value = asset.currency ? getAssetValueInCurrency(asset, target, rates) : getAssetValue(asset);
    if (value === undefined) {
      leftOut += 1;
      continue;
    }
    sums.set(asset.category, (sums.get(asset.category) ?? 0) + value);
    total += value;
  }
  return {
    sums: [...sums]
      .filter(([, sum]) => sum > 0)
      .sort(([, a], [, b]) => b - a)
      .map(([category, value]) => ({ category, value })),
    total,
    leftOut,
  };
}

interface CurrencyTerms {
  target: CurrencyCode;
  rates: ExchangeRateMap;
}

type FromAssets<V> = (assets: readonly Asset[], target: CurrencyCode, rates: ExchangeRateMap) => V;

/**
 * `derive`, remembered for the very same assets (see listMemo) in the same
 * currency under the same rates; its answers are shared and must not be changed.
 */
export function rememberedForAssets<V>(derive: FromAssets<V>): FromAssets<V> {
  const remembered = listMemo<CurrencyTerms, V>((a, b) => a.target === b.target && sameRates(a.rates, b.rates));
  return (assets, target, rates) =>
    remembered.valueFor([assets], { target, rates: { ...rates } }, () => derive(assets, target, rates));
}

/** investedAssetsByCategory, remembered for the very same assets. */
export const rememberedInvestedSums = rememberedForAssets(investedAssetsByCategory);
