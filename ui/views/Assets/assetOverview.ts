// What the assets page shows, derived from the store's assets: the groups by
// category with their totals converted into the base currency, and the gains.

import {
  calculateAssetUnrealizedGain,
  readableAssetValue,
  rememberedForAssets,
  type ExchangeRateMap,
} from '../../shared/analytics';
import { ASSET_CATEGORIES, type Asset, type AssetCategory, type CurrencyCode } from '../../shared/domain';
import { converterToBase, type ToBase } from '../../shared/forms';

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

function valueIn(asset: Asset, toBase: ToBase): number | undefined {
  const value = readableAssetValue(asset);
  return value === undefined ? undefined : toBase(value, asset.currency);
}

/** The asset's value in the base currency; none when it cannot be converted. */
export function valueInBaseCurrency(asset: Asset, base: CurrencyCode, rates: ExchangeRateMap): number | undefined {
  return valueIn(asset, converterToBase(base, rates));
}

function convertedSum(assets: readonly Asset[], toBase: ToBase): ConvertedSum {
  const sum: ConvertedSum = { total: 0, unconverted: 0, unreadable: 0 };
  for (const asset of assets) {
    const value = readableAssetValue(asset);
    if (value === undefined) {
      sum.unreadable += 1;
      continue;
    }
    const converted = toBase(value, asset.currency);
    if (converted === undefined) sum.unconverted += 1;
    else sum.total += converted;
  }
  return sum;
}

function gainIn(assets: readonly Asset[], toBase: ToBase): number | undefined {
  let gain: number | undefined;
  for (const asset of assets) {
    const assetGain = calculateAssetUnrealizedGain(asset);
    const converted = assetGain === undefined ? undefined : toBase(assetGain, asset.currency);
    if (converted !== undefined) gain = (gain ?? 0) + converted;
  }
  return gain;
}

export function categoryGain(assets: readonly Asset[], base: CurrencyCode, rates: ExchangeRateMap): number | undefined {
  return gainIn(assets, converterToBase(base, rates));
}

const orderOf = (asset: Asset) => asset.displayOrder ?? 0;

/**
 * The assets by display order, equal orders in the store's order. A list
 * already in that order (nearly every one) is left as a stable sort leaves it.
 */
function inDisplayOrder(assets: Asset[]): Asset[] {
  for (let i = 1; i < assets.length; i++) {
    if (!(orderOf(assets[i - 1]!) <= orderOf(assets[i]!))) return assets.sort((a, b) => orderOf(a) - orderOf(b));
  }
  return assets;
}

export function buildAssetOverview(
  assets: readonly Asset[],
  base: CurrencyCode,
  rates: ExchangeRateMap,
): AssetOverview {
  const toBase = converterToBase(base, rates);
  const members = new Map<string, Asset[]>(ASSET_CATEGORIES.map((category) => [category, []]));
  for (const asset of assets) members.get(asset.category)?.push(asset);
  const groups = ASSET_CATEGORIES.map((category): CategoryGroup => {
    const group = inDisplayOrder(members.get(category)!);
    return { category, assets: group, ...convertedSum(group, toBase), gain: gainIn(group, toBase) };
  });
  return { groups, ...convertedSum(assets, toBase) };
}

/**
 * buildAssetOverview remembered for the very assets: the page made unseen
 * while idle leaves it for the first visit, and a visit again finds it too.
 * The caller must not change what it answers.
 */
export const assetOverviewOf = rememberedForAssets(buildAssetOverview);

const NOTES_PREVIEW_LENGTH = 100;

export function notesPreview(notes: string): string {
  return notes.length > NOTES_PREVIEW_LENGTH ? `${notes.slice(0, NOTES_PREVIEW_LENGTH)}...` : notes;
}
