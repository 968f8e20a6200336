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
  return netWorthOf(balanceSheetTotals(assets, liabilities));
}

export function calculateLiquidAssets(assets: readonly Asset[]): number {
  return calculateTotalAssets(assets.filter((asset) => asset.liquidity === 'LIQUID'));
}

export function calculateIlliquidAssets(assets: readonly Asset[]): number {
  return calculateTotalAssets(assets.filter((asset) => asset.liquidity === 'ILLIQUID'));
}

/** The balance-sheet figures the ratios are made of; the summary computes each once. */
export interface BalanceSheetTotals {
  totalAssets: number;
  totalLiabilities: number;
  totalAssociatedDebt: number;
  liquidAssets: number;
}

export function netWorthOf(t: BalanceSheetTotals): number {
  return t.totalAssets - t.totalLiabilities - t.totalAssociatedDebt;
}

export function liquidityRatioOf(t: BalanceSheetTotals): number {
  return t.totalAssets === 0 ? 0 : t.liquidAssets / t.totalAssets;
}

export function debtToAssetRatioOf(t: BalanceSheetTotals): number {
  return t.totalAssets === 0 ? 0 : (t.totalLiabilities + t.totalAssociatedDebt) / t.totalAssets;
}

export function debtToEquityRatioOf(t: BalanceSheetTotals): number {
  const netWorth = netWorthOf(t);
  return netWorth <= 0 ? 0 : (t.totalLiabilities + t.totalAssociatedDebt) / netWorth;
}

export function balanceSheetTotals(assets: readonly Asset[], liabilities: readonly Liability[]): BalanceSheetTotals {
  return {
    totalAssets: calculateTotalAssets(assets),
    totalLiabilities: calculateTotalLiabilities(liabilities),
    totalAssociatedDebt: calculateTotalAssociatedDebt(assets),
    liquidAssets: calculateLiquidAssets(assets),
  };
}

/** Fraction; 0 without assets. */
export function calculateLiquidityRatio(assets: readonly Asset[]): number {
  return liquidityRatioOf(balanceSheetTotals(assets, []));
}

/** Fraction; 0 without assets. */
export function calculateDebtToAssetRatio(assets: readonly Asset[], liabilities: readonly Liability[]): number {
  return debtToAssetRatioOf(balanceSheetTotals(assets, liabilities));
}

/** Fraction; 0 when net worth is 0 or negative. */
export function calculateDebtToEquityRatio(assets: readonly Asset[], liabilities: readonly Liability[]): number {
  return debtToEquityRatioOf(balanceSheetTotals(assets, liabilities));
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
