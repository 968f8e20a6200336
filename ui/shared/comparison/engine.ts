import { z } from 'zod';
import type { Asset, CurrencyCode, Portfolio } from '../domain';
import { lookup } from '../domain/table';
import { recordText } from '../format';
import {
  AllocationMap,
  assetInBaseCurrency,
  convertCurrency,
  ExchangeRateMap,
  getAssetValue,
  PortfolioSummary,
  readableAssetValue,
  totalDebtOf,
} from '../analytics';
import { addToCategory, emptyCategoryMap, finiteOrUndefined, finiteOrZero } from '../analytics/numbers';

// Two portfolios are compared as A, the reference, and B: every difference is
// B minus A. Callers put the earlier as-of date first (`inDateOrder`), so a
// change runs forward in time, and compare in one currency
// (`compareInCurrency`): amounts of two currencies are never subtracted.

/** The figures of one portfolio that `comparePortfolios` reads. */
export interface PortfolioMetrics {
  portfolioId: string;
  totalAssets: number;
  totalLiabilities: number;
  netWorth: number;
  liquidAssets: number;
  illiquidAssets: number;
  /** Ratios are null where they do not apply (a denominator of 0 or below). */
  liquidityRatio: number | null;
  annualIncome: number;
  annualExpenses: number;
  netCashFlow: number;
  assetAllocation: AllocationMap;
  liabilityAllocation: AllocationMap;
  debtToAssetRatio: number | null;
  debtToEquityRatio: number | null;
  philanthropyPercent?: number;
  baseCurrency: CurrencyCode;
}

/**
 * Percent changes may be infinite when A's figure is 0, and a ratio's change
 * is null when the ratio does not apply to A or B; views show both as "N/A".
 */
export interface PortfolioComparison {
  portfolioAId: string;
  portfolioBId: string;
  comparedAt: Date;
  currencyMismatch: boolean;
  netWorthDelta: number;
  netWorthPercentChange: number;
  totalAssetsDelta: number;
  totalAssetsPercentChange: number;
  totalLiabilitiesDelta: number;
  totalLiabilitiesPercentChange: number;
  liquidAssetsDelta: number;
  liquidAssetsPercentChange: number;
  illiquidAssetsDelta: number;
  illiquidAssetsPercentChange: number;
  liquidityRatioDelta: number | null;
  annualIncomeDelta: number;
  annualIncomePercentChange: number;
  annualExpensesDelta: number;
  annualExpensesPercentChange: number;
  netCashFlowDelta: number;
  netCashFlowPercentChange: number;
  debtToAssetRatioDelta: number | null;
  debtToEquityRatioDelta: number | null;
  /** Percentage points per category. */
  assetAllocationDrift: Record<string, number>;
  liabilityAllocationDrift: Record<string, number>;
  /** Present only when A or B has a philanthropy percentage. */
  philanthropyPercentDelta?: number;
  /**
   * Set when one side's amounts could not be converted into the comparison's
   * currency; then every amount change and percent change is NaN.
   */
  missingRate?: MissingRate;
}

/** The conversion a comparison lacked a rate for. */
export interface MissingRate {
  from: CurrencyCode;
  to: CurrencyCode;
}

/** One point of a trend comparison. */
export interface PortfolioSnapshot {
  portfolioId: string;
  /** The portfolio's as-of date. */
  date: Date;
  portfolioName: string;
  netWorth: number;
  totalAssets: number;
  totalLiabilities: number;
  liquidAssets: number;
  illiquidAssets: number;
  liquidityRatio: number | null;
  annualIncome: number;
  annualExpenses: number;
  netCashFlow: number;
  /** Converted into the base currency, over the assets other than use assets. */
  assetAllocation: Record<string, number>;
  philanthropyPercent?: number;
  /** Set when the amounts could not be converted into the trend's currency; they are then left out of its charts. */
  missingRate?: MissingRate;
}

export const AssetDiffStatus = {
  UNCHANGED: 'UNCHANGED',
  CHANGED: 'CHANGED',
  ADDED: 'ADDED',
  REMOVED: 'REMOVED',
} as const;
export type AssetDiffStatus = (typeof AssetDiffStatus)[keyof typeof AssetDiffStatus];

/** One row of an asset-by-asset comparison; values in the comparison's currency, null where there is none. */
export interface AssetDiff {
  assetId: string | null;
  description: string;
  category: string;
  status: AssetDiffStatus;
  oldValue: number | null;
  newValue: number | null;
  valueDelta: number | null;
  percentChange: number | null;
}

export const ComparisonMode = {
  SIDE_BY_SIDE: 'SIDE_BY_SIDE',
  TREND: 'TREND',
} as const;
export type ComparisonMode = (typeof ComparisonMode)[keyof typeof ComparisonMode];

export type ComparisonViewMode = 'side-by-side' | 'trend';

export const ComparisonOptionsSchema = z.object({
  selectedPortfolioIds: z.array(z.uuid()).min(2).max(15),
  mode: z.enum(ComparisonMode),
  includeAssetDetails: z.boolean().default(false),
});
export type ComparisonOptions = z.infer<typeof ComparisonOptionsSchema>;

export interface ComparisonValidationResult {
  valid: boolean;
  error?: string;
}

export interface ComparisonAllocation {
  /** Category to percent of the portfolio's converted non-use assets. */
  allocation: Record<string, number>;
  /** Assets left out for want of a rate. */
  unconvertedCount: number;
}

/**
 * Change from old to new in percent of |old|, so its sign is always the sign
 * of the difference. From 0 it is 0, or an infinity of the new value's sign.
 */
export function calculatePercentageChange(oldValue: number, newValue: number): number {
  if (oldValue === 0) {
    if (newValue === 0) return 0;
    return newValue > 0 ? Number.POSITIVE_INFINITY : Number.NEGATIVE_INFINITY;
  }
  return ((newValue - oldValue) / Math.abs(oldValue)) * 100;
}

export function hasCurrencyMismatch(a: PortfolioMetrics, b: PortfolioMetrics): boolean {
  return a.baseCurrency !== b.baseCurrency;
}

/** B minus A per category, over A's keys in A's order and then B's new keys; an absent share counts 0. */
export function calculateAllocationDrift(
  a: Readonly<Record<string, number | null>>,
  b: Readonly<Record<string, number | null>>,
): Record<string, number> {
  const drift = emptyCategoryMap<number>();
  const share = (map: Readonly<Record<string, number | null>>, key: string): number => finiteOrZero(lookup(map, key));
  for (const key of [...Object.keys(a), ...Object.keys(b)]) {
    if (!Object.hasOwn(drift, key)) drift[key] = share(b, key) - share(a, key);
  }
  return drift;
}

export function comparePortfolios(a: PortfolioMetrics, b: PortfolioMetrics): PortfolioComparison {
  const delta = (field: AmountMetric): number => b[field] - a[field];
  const change = (field: AmountMetric): number => calculatePercentageChange(a[field], b[field]);
  const ratioDelta = (field: RatioMetric): number | null => {
    const [ratioA, ratioB] = [a[field], b[field]];
    return ratioA === null || ratioB === null ? null : ratioB - ratioA;
  };
  const comparison: PortfolioComparison = {
    portfolioAId: a.portfolioId,
    portfolioBId: b.portfolioId,
    comparedAt: new Date(),
    currencyMismatch: hasCurrencyMismatch(a, b),
    netWorthDelta: delta('netWorth'),
    netWorthPercentChange: change('netWorth'),
    totalAssetsDelta: delta('totalAssets'),
    totalAssetsPercentChange: change('totalAssets'),
    totalLiabilitiesDelta: delta('totalLiabilities'),
    totalLiabilitiesPercentChange: change('totalLiabilities'),
    liquidAssetsDelta: delta('liquidAssets'),
    liquidAssetsPercentChange: change('liquidAssets'),
    illiquidAssetsDelta: delta('illiquidAssets'),
    illiquidAssetsPercentChange: change('illiquidAssets'),
    liquidityRatioDelta: ratioDelta('liquidityRatio'),
    annualIncomeDelta: delta('annualIncome'),
    annualIncomePercentChange: change('annualIncome'),
    annualExpensesDelta: delta('annualExpenses'),
    annualExpensesPercentChange: change('annualExpenses'),
    netCashFlowDelta: delta('netCashFlow'),
    netCashFlowPercentChange: change('netCashFlow'),
    debtToAssetRatioDelta: ratioDelta('debtToAssetRatio'),
    debtToEquityRatioDelta: ratioDelta('debtToEquityRatio'),
    assetAllocationDrift: calculateAllocationDrift(a.assetAllocation, b.assetAllocation),
    liabilityAllocationDrift: calculateAllocationDrift(a.liabilityAllocation, b.liabilityAllocation),
  };
  const philanthropyA = finiteOrUndefined(a.philanthropyPercent);
  const philanthropyB = finiteOrUndefined(b.philanthropyPercent);
  if (philanthropyA !== undefined || philanthropyB !== undefined) {
    comparison.philanthropyPercentDelta = (philanthropyB ?? 0) - (philanthropyA ?? 0);
  }
  return comparison;
}

const AMOUNT_METRICS = [
  'totalAssets',
  'totalLiabilities',
  'netWorth',
  'liquidAssets',
  'illiquidAssets',
  'annualIncome',
  'annualExpenses',
  'netCashFlow',
] as const;
type AmountMetric = (typeof AMOUNT_METRICS)[number];

const AMOUNT_CHANGES = [
  'netWorthDelta',
  'netWorthPercentChange',
  'totalAssetsDelta',
  'totalAssetsPercentChange',
  'totalLiabilitiesDelta',
  'totalLiabilitiesPercentChange',
  'liquidAssetsDelta',
  'liquidAssetsPercentChange',
  'illiquidAssetsDelta',
  'illiquidAssetsPercentChange',
  'annualIncomeDelta',
  'annualIncomePercentChange',
  'annualExpensesDelta',
  'annualExpensesPercentChange',
  'netCashFlowDelta',
  'netCashFlowPercentChange',
] as const satisfies readonly (keyof PortfolioComparison)[];

/**
 * The metrics with every amount converted from the portfolio's base currency
 * into `currency` (ratios and shares need no conversion); nothing when a rate
 * is missing. `baseCurrency` stays the portfolio's own.
 */
function metricsInCurrency(
  metrics: PortfolioMetrics,
  currency: CurrencyCode,
  rates: ExchangeRateMap,
): PortfolioMetrics | undefined {
  if (metrics.baseCurrency === currency) return metrics;
  const converted = { ...metrics };
  for (const field of AMOUNT_METRICS) {
    const amount = convertCurrency(metrics[field], metrics.baseCurrency, currency, rates);
    if (amount === undefined) return undefined;
    converted[field] = amount;
  }
  return converted;
}

/**
 * B minus A with both sides' amounts in `currency`. When a side cannot be
 * converted, the amount changes are NaN and `missingRate` says which rate
 * is lacking; ratio, share and drift changes stand, as they carry no currency.
 */
export function compareInCurrency(
  a: PortfolioMetrics,
  b: PortfolioMetrics,
  currency: CurrencyCode,
  rates: ExchangeRateMap,
): PortfolioComparison {
  const convertedA = metricsInCurrency(a, currency, rates);
  const convertedB = metricsInCurrency(b, currency, rates);
  if (convertedA && convertedB) return comparePortfolios(convertedA, convertedB);
  const comparison = comparePortfolios(a, b);
  for (const field of AMOUNT_CHANGES) comparison[field] = Number.NaN;
  comparison.missingRate = { from: convertedA ? b.baseCurrency : a.baseCurrency, to: currency };
  return comparison;
}

const SNAPSHOT_AMOUNTS = [
  'netWorth',
  'totalAssets',
  'totalLiabilities',
  'liquidAssets',
  'illiquidAssets',
  'annualIncome',
  'annualExpenses',
  'netCashFlow',
] as const satisfies readonly (keyof PortfolioSnapshot)[];

/**
 * The snapshot with its amounts converted from `from` into `to`; nothing
 * when a rate is missing. The allocation is in shares and stays.
 */
export function snapshotInCurrency(
  snapshot: PortfolioSnapshot,
  from: CurrencyCode,
  to: CurrencyCode,
  rates: ExchangeRateMap,
): PortfolioSnapshot | undefined {
  if (from === to) return snapshot;
  const converted = { ...snapshot };
  for (const field of SNAPSHOT_AMOUNTS) {
    const amount = convertCurrency(snapshot[field], from, to, rates);
    if (amount === undefined) return undefined;
    converted[field] = amount;
  }
  return converted;
}

/** What a figure without a rate reads in place of its amount. */
export function missingRateText({ from, to }: MissingRate): string {
  return `No ${from} to ${to} exchange rate loaded`;
}

/**
 * The two in the order a comparison runs: from the earlier as-of date to the
 * later; equal (or unreadable) dates keep the order given.
 */
export function inDateOrder<T extends { asOfDate: Date | string }>(first: T, second: T): [T, T] {
  const time = (item: T): number => new Date(item.asOfDate).getTime();
  return time(second) < time(first) ? [second, first] : [first, second];
}

type RatioMetric = 'liquidityRatio' | 'debtToAssetRatio' | 'debtToEquityRatio';

/** Side by side takes exactly 2 portfolios, a trend 3 to 15; any other mode text passes. */
export function validateComparisonOptions(
  portfolioCount: number,
  mode: ComparisonViewMode,
): ComparisonValidationResult {
  if (mode === 'side-by-side') {
    if (portfolioCount < 2) return { valid: false, error: 'Side-by-side comparison requires 2 portfolios' };
    if (portfolioCount > 2) {
      return {
        valid: false,
        error: 'Side-by-side comparison supports exactly 2 portfolios. Use trend mode for 3+ portfolios.',
      };
    }
  } else if (mode === 'trend') {
    if (portfolioCount < 3) return { valid: false, error: 'Trend analysis requires at least 3 portfolios' };
    if (portfolioCount > 15) return { valid: false, error: 'Trend analysis supports a maximum of 15 portfolios' };
  }
  return { valid: true };
}

/**
 * Pairs each A asset with at most one B asset and each B asset with at most
 * one A asset: first by equal id over all pairs, then by equal description
 * and category among the assets still unmatched, in list order.
 */
function matchAssets(oldAssets: readonly Asset[], newAssets: readonly Asset[]): (number | undefined)[] {
  const matchOf: (number | undefined)[] = oldAssets.map(() => undefined);
  const taken = new Set<number>();
  const pair = (isMatch: (a: Asset, b: Asset) => boolean): void => {
    oldAssets.forEach((a, ai) => {
      if (matchOf[ai] !== undefined) return;
      const bi = newAssets.findIndex((b, index) => !taken.has(index) && isMatch(a, b));
      if (bi >= 0) {
        matchOf[ai] = bi;
        taken.add(bi);
      }
    });
  };
  pair((a, b) => a.id === b.id);
  pair((a, b) => a.description === b.description && a.category === b.category);
  return matchOf;
}

/**
 * A's assets in A's order, then B's unmatched assets in B's order, each value
 * converted into `currency` by the summary's rule: an asset in that currency
 * (or without one) counts as it is, another is converted through `rates`,
 * and one that cannot be converted has no value and is counted. A pair with
 * a value missing on either side has no change; it is unchanged only when
 * both sides hold the same amount in the same currency.
 */
export function compareAssets(
  oldAssets: readonly Asset[],
  newAssets: readonly Asset[],
  currency: CurrencyCode,
  rates: ExchangeRateMap,
): AssetDiff[] {
  // A value that could not be read stays NaN, apart from one without a rate (null).
  const valueOf = (asset: Asset): number | null => {
    if (readableAssetValue(asset) === undefined) return Number.NaN;
    const converted = assetInBaseCurrency(asset, currency, rates);
    return converted === undefined ? null : getAssetValue(converted);
  };
  const matchOf = matchAssets(oldAssets, newAssets);
  const diffs: AssetDiff[] = oldAssets.map((a, ai) => {
    const bi = matchOf[ai];
    const b = bi === undefined ? undefined : newAssets[bi];
    const oldValue = valueOf(a);
    if (b === undefined) {
      return {
        assetId: a.id,
        description: recordText(a, 'description', a.description),
        category: a.category,
        status: 'REMOVED',
        oldValue,
        newValue: null,
        valueDelta: null,
        percentChange: null,
      };
    }
    const newValue = valueOf(b);
    const readable = oldValue !== null && newValue !== null && !Number.isNaN(oldValue) && !Number.isNaN(newValue);
    const valueDelta = readable ? newValue - oldValue : null;
    const bothRead = readableAssetValue(a) !== undefined && readableAssetValue(b) !== undefined;
    const unchanged =
      valueDelta === null
        ? bothRead && a.currency === b.currency && getAssetValue(a) === getAssetValue(b)
        : valueDelta === 0;
    return {
      assetId: b.id,
      description: recordText(b, 'description', b.description),
      category: b.category,
      status: unchanged ? 'UNCHANGED' : 'CHANGED',
      oldValue,
      newValue,
      valueDelta,
      percentChange: valueDelta === null || oldValue === 0 || oldValue === null ? null : (valueDelta / oldValue) * 100,
    };
  });
  const matched = new Set(matchOf);
  newAssets.forEach((b, bi) => {
    if (matched.has(bi)) return;
    diffs.push({
      assetId: b.id,
      description: recordText(b, 'description', b.description),
      category: b.category,
      status: 'ADDED',
      oldValue: null,
      newValue: valueOf(b),
      valueDelta: null,
      percentChange: null,
    });
  });
  return diffs;
}

/**
 * The assets of a comparison that could not be converted: every asset stands
 * on one side of one row, so each value missing on a side that has an asset.
 */
export function countUnconvertedAssets(diffs: readonly AssetDiff[]): number {
  let count = 0;
  for (const diff of diffs) {
    if (diff.status !== 'ADDED' && diff.oldValue === null) count += 1;
    if (diff.status !== 'REMOVED' && diff.newValue === null) count += 1;
  }
  return count;
}

export function buildPortfolioMetrics(
  portfolioId: string,
  summary: PortfolioSummary,
  portfolio: Portfolio,
): PortfolioMetrics {
  const metrics: PortfolioMetrics = {
    portfolioId,
    totalAssets: summary.totalAssets,
    totalLiabilities: totalDebtOf(summary),
    netWorth: summary.netWorth,
    liquidAssets: summary.liquidAssets,
    illiquidAssets: summary.illiquidAssets,
    liquidityRatio: summary.liquidityRatio,
    annualIncome: summary.totalIncome,
    annualExpenses: summary.totalExpenses,
    netCashFlow: summary.netCashFlow,
    assetAllocation: summary.assetAllocation,
    liabilityAllocation: summary.liabilityAllocation,
    debtToAssetRatio: summary.debtToAssetRatio,
    debtToEquityRatio: summary.debtToEquityRatio,
    baseCurrency: portfolio.baseCurrency,
  };
  if (portfolio.philanthropyPercent !== undefined) metrics.philanthropyPercent = portfolio.philanthropyPercent;
  return metrics;
}

/**
 * Allocation of the assets other than use assets, converted into the base
 * currency. Assets without a usable rate are left out and counted.
 */
export function computeComparisonAllocation(
  assets: readonly Asset[],
  baseCurrency: CurrencyCode,
  rates: ExchangeRateMap,
): ComparisonAllocation {
  let investable = 0;
  let unconvertedCount = 0;
  const amounts = emptyCategoryMap<number>();
  for (const asset of assets) {
    let value: number | undefined = getAssetValue(asset);
    if (asset.currency && asset.currency !== baseCurrency) {
      value = convertCurrency(value, asset.currency, baseCurrency, rates);
    }
    if (value === undefined) {
      unconvertedCount += 1;
      continue;
    }
    if (asset.category === 'USE_ASSETS') continue;
    investable += value;
    addToCategory(amounts, asset.category, value);
  }
  const allocation = emptyCategoryMap<number>();
  if (investable !== 0) {
    for (const category of Object.keys(amounts)) allocation[category] = ((amounts[category] ?? 0) / investable) * 100;
  }
  return { allocation, unconvertedCount };
}

/** A trend point: the portfolio's figures, with the allocation converted into its base currency. */
export function buildPortfolioSnapshot(
  portfolio: Portfolio,
  summary: PortfolioSummary,
  assets: readonly Asset[],
  rates: ExchangeRateMap,
): PortfolioSnapshot {
  const snapshot: PortfolioSnapshot = {
    portfolioId: portfolio.id,
    date: portfolio.asOfDate,
    portfolioName: portfolio.name,
    netWorth: summary.netWorth,
    totalAssets: summary.totalAssets,
    totalLiabilities: totalDebtOf(summary),
    liquidAssets: summary.liquidAssets,
    illiquidAssets: summary.illiquidAssets,
    liquidityRatio: summary.liquidityRatio,
    annualIncome: summary.totalIncome,
    annualExpenses: summary.totalExpenses,
    netCashFlow: summary.netCashFlow,
    assetAllocation: computeComparisonAllocation(assets, portfolio.baseCurrency, rates).allocation,
  };
  if (portfolio.philanthropyPercent !== undefined) snapshot.philanthropyPercent = portfolio.philanthropyPercent;
  return snapshot;
}
