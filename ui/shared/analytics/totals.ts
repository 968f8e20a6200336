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

/**
 * A part of a whole as a fraction, or null when the whole is 0 or negative:
 * such a ratio has no meaning, and 0 would read as "none" (no debt, no cash).
 */
export function ratioOf(part: number, whole: number): number | null {
  return whole > 0 ? part / whole : null;
}

export function liquidityRatioOf(t: BalanceSheetTotals): number | null {
  return ratioOf(t.liquidAssets, t.totalAssets);
}

/**
 * The debt of the balance sheet: the liabilities and the debt entered on the
 * assets, the amount every "Total Liabilities" shows.
 */
export function totalDebtOf(t: Pick<BalanceSheetTotals, 'totalLiabilities' | 'totalAssociatedDebt'>): number {
  return t.totalLiabilities + t.totalAssociatedDebt;
}

export function debtToAssetRatioOf(t: BalanceSheetTotals): number | null {
  return ratioOf(totalDebtOf(t), t.totalAssets);
}

export function debtToEquityRatioOf(t: BalanceSheetTotals): number | null {
  return ratioOf(totalDebtOf(t), netWorthOf(t));
}

function balanceSheetTotals(assets: readonly Asset[], liabilities: readonly Liability[]): BalanceSheetTotals {
  return {
    totalAssets: calculateTotalAssets(assets),
    totalLiabilities: calculateTotalLiabilities(liabilities),
    totalAssociatedDebt: calculateTotalAssociatedDebt(assets),
    liquidAssets: calculateLiquidAssets(assets),
  };
}

/** Fraction; null without assets. */
export function calculateLiquidityRatio(assets: readonly Asset[]): number | null {
  return liquidityRatioOf(balanceSheetTotals(assets, []));
}

/** Fraction; null without assets. */
export function calculateDebtToAssetRatio(assets: readonly Asset[], liabilities: readonly Liability[]): number | null {
  return debtToAssetRatioOf(balanceSheetTotals(assets, liabilities));
}

/** Fraction; null when net worth is 0 or negative. */
export function calculateDebtToEquityRatio(assets: readonly Asset[], liabilities: readonly Liability[]): number | null {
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
