// What the assets page shows, derived from the store's assets: the groups by
// category with their totals converted into the base currency, and the gains.

import {
  calculateAssetUnrealizedGain,
  convertCurrency,
  readableAssetValue,
  type ExchangeRateMap,
} from '../../shared/analytics';
import { ASSET_CATEGORIES, type Asset, type AssetCategory, type CurrencyCode } from '../../shared/domain';

export interface ConvertedSum {
  total: number;
  /** Assets left out for want of a rate. */
  unconverted: number;
  /** Assets left out because the value that counts could not be read. */
  unreadable: number;
}

export interface CategoryGroup extends ConvertedSum {
  category: AssetCategory;
  assets: Asset[];
  /**
   * Value minus cost over the assets that have a cost, in the base currency
   * (those that cannot be converted are left out, as from the total); none
   * when no asset with a cost could be converted.
   */
  gain: number | undefined;
}

export interface AssetOverview extends ConvertedSum {
  groups: CategoryGroup[];
}

function inBase(amount: number, asset: Asset, base: CurrencyCode, rates: ExchangeRateMap): number | undefined {
  if (!asset.currency || asset.currency === base) return amount;
  if (Object.keys(rates).length === 0) return undefined;
  return convertCurrency(amount, asset.currency, base, rates);
}

/** The asset's value in the base currency; none when it cannot be converted. */
export function valueInBaseCurrency(asset: Asset, base: CurrencyCode, rates: ExchangeRateMap): number | undefined {
  const value = readableAssetValue(asset);
  return value === undefined ? undefined : inBase(value, asset, base, rates);
}

function convertedSum(assets: readonly Asset[], base: CurrencyCode, rates: ExchangeRateMap): ConvertedSum {
  const sum: ConvertedSum = { total: 0, unconverted: 0, unreadable: 0 };
  for (const asset of assets) {
    if (readableAssetValue(asset) === undefined) {
      sum.unreadable += 1;
      continue;
    }
    const value = valueInBaseCurrency(asset, base, rates);
    if (value === undefined) sum.unconverted += 1;
    else sum.total += value;
  }
  return sum;
}

export function categoryGain(assets: readonly Asset[], base: CurrencyCode, rates: ExchangeRateMap): number | undefined {
  let gain: number | undefined;
  for (const asset of assets) {
    const assetGain = calculateAssetUnrealizedGain(asset);
    const converted = assetGain === undefined ? undefined : inBase(assetGain, asset, base, rates);
    if (converted !== undefined) gain = (gain ?? 0) + converted;
  }
  return gain;
}

// Array.prototype.sort is stable, so equal orders keep the store's order.
const byDisplayOrder = (a: Asset, b: Asset) => (a.displayOrder ?? 0) - (b.displayOrder ?? 0);

export function buildAssetOverview(
  assets: readonly Asset[],
  base: CurrencyCode,
  rates: ExchangeRateMap,
): AssetOverview {
  const groups = ASSET_CATEGORIES.map((category): CategoryGroup => {
    const members = assets.filter((asset) => asset.category === category).sort(byDisplayOrder);
    return {
      category,
      assets: members,
      ...convertedSum(members, base, rates),
      gain: categoryGain(members, base, rates),
    };
  });
  return { groups, ...convertedSum(assets, base, rates) };
}

const NOTES_PREVIEW_LENGTH = 100;

export function notesPreview(notes: string): string {
  return notes.length > NOTES_PREVIEW_LENGTH ? `${notes.slice(0, NOTES_PREVIEW_LENGTH)}...` : notes;
}
