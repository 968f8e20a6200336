import type { Asset, Liability } from '../domain';
import { getAssetValue } from './conversion';
import { addToCategory, CategoryMap, emptyCategoryMap, finiteOrZero, sum } from './numbers';

// Face-value arithmetic: amounts are added as they stand, whatever their currency.

/** Category code to percent of a total (0 to 100), in first-occurrence order. */
export type AllocationMap = CategoryMap<number>;

export function calculateTotalAssets(assets: readonly Asset[]): number {
  return sum(assets, getAssetValue);
}

export function calculateTotalLiabilities(liabilities: readonly Liability[]): number {
  return sum(liabilities, (liability) => finiteOrZero(liability.currentBalance));
}

export function calculateTotalAssociatedDebt(assets: readonly Asset[]): number {
  return sum(assets, (asset) => finiteOrZero(asset.associatedDebt));
}

/** Associated debt is entered on the asset but counts as debt of the balance sheet. */
export function calculateNetWorth(assets: readonly Asset[], liabilities: readonly Liability[]): number {
  return calculateTotalAssets(assets) - calculateTotalLiabilities(liabilities) - calculateTotalAssociatedDebt(assets);
}

export function calculateLiquidAssets(assets: readonly Asset[]): number {
  return calculateTotalAssets(assets.filter((asset) => asset.liquidity === 'LIQUID'));
}

export function calculateIlliquidAssets(assets: readonly Asset[]): number {
  return calculateTotalAssets(assets.filter((asset) => asset.liquidity === 'ILLIQUID'));
}

/** Fraction; 0 without assets. */
export function calculateLiquidityRatio(assets: readonly Asset[]): number {
  const total = calculateTotalAssets(assets);
  return total === 0 ? 0 : calculateLiquidAssets(assets) / total;
}

/** Fraction; 0 without assets. */
export function calculateDebtToAssetRatio(assets: readonly Asset[], liabilities: readonly Liability[]): number {
  const total = calculateTotalAssets(assets);
  if (total === 0) return 0;
  return (calculateTotalLiabilities(liabilities) + calculateTotalAssociatedDebt(assets)) / total;
}

/** Fraction; 0 when net worth is 0 or negative. */
export function calculateDebtToEquityRatio(assets: readonly Asset[], liabilities: readonly Liability[]): number {
  const netWorth = calculateNetWorth(assets, liabilities);
  if (netWorth <= 0) return 0;
  return (calculateTotalLiabilities(liabilities) + calculateTotalAssociatedDebt(assets)) / netWorth;
}

function allocate<T extends { category: string }>(items: readonly T[], amountOf: (item: T) => number): AllocationMap {
  const allocation = emptyCategoryMap<number>();
  const total = sum(items, amountOf);
  if (total === 0) return allocation;
  for (const item of items) addToCategory(allocation, item.category, (amountOf(item) / total) * 100);
  return allocation;
}

export function calculateAssetAllocation(assets: readonly Asset[]): AllocationMap {
  return allocate(assets, getAssetValue);
}

/** Shares of the assets other than use assets. */
export function calculateInvestableAssetAllocation(assets: readonly Asset[]): AllocationMap {
  return allocate(
    assets.filter((asset) => asset.category !== 'USE_ASSETS'),
    getAssetValue,
  );
}

export function calculateLiabilityAllocation(liabilities: readonly Liability[]): AllocationMap {
  return allocate(liabilities, (liability) => finiteOrZero(liability.currentBalance));
}

export function calculateAssetsByCategory(assets: readonly Asset[]): CategoryMap<number> {
  const byCategory = emptyCategoryMap<number>();
  for (const asset of assets) addToCategory(byCategory, asset.category, getAssetValue(asset));
  return byCategory;
}
