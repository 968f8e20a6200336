// The comparison page's state and its compare action: reads the picked
// portfolios' items straight from the database, summarises them and hands
// them to the comparison engine. Nothing is written.

import { useCallback, useState } from 'react';

import { loadPortfolioItems } from '../../services/database';
import { computeSummary, netWorthPercentInUseAssets, type ExchangeRateMap } from '../../shared/analytics';
import {
  buildPortfolioMetrics,
  buildPortfolioSnapshot,
  compareAssets,
  compareInCurrency,
  computeComparisonAllocation,
  countUnconvertedAssets,
  inDateOrder,
  missingRateText,
  snapshotInCurrency,
  validateComparisonOptions,
  type AssetDiff,
  type ComparisonViewMode,
  type PortfolioComparison,
  type PortfolioSnapshot,
} from '../../shared/comparison';
import type { CurrencyCode, Portfolio } from '../../shared/domain';
import { logger } from '../../shared/logger';
import type { SharePair } from './ComparisonCharts';
import { pluralAssets } from './comparisonFormat';

const COMPARE_FAILED = 'Failed to compare portfolios. Please try again.';

const NO_SNAPSHOTS: readonly PortfolioSnapshot[] = [];

interface SideBySideResult {
  /** From the earlier as-of date to the later: A is the earlier portfolio. */
  comparison: PortfolioComparison;
  /** The first picked portfolio's base currency, into which every amount is converted. */
  currency: CurrencyCode;
  assetDiffs: AssetDiff[];
  /** Counts the assets of the table without amounts, for want of a rate. */
  assetWarning: string | null;
  allocationA: Record<string, number>;
  allocationB: Record<string, number>;
  /** Absent when neither portfolio holds use assets. */
  useAssetsPercents?: SharePair;
  allocationWarning: string | null;
}

// The summary converts into the currency it is given and leaves out what it
// cannot convert, so each portfolio is summarised in its own base currency:
// with the default (USD) every item of a EUR portfolio would drop out.
async function loadItems(portfolio: Portfolio, rates: ExchangeRateMap) {
  const { assets, liabilities, incomes, expenses } = await loadPortfolioItems(portfolio.id);
  const summary = computeSummary(assets, liabilities, incomes, expenses, undefined, portfolio.baseCurrency, rates);
  return { assets, summary };
}

interface TrendResult {
  /** Oldest first, amounts in `currency`. */
  snapshots: PortfolioSnapshot[];
  /** The first picked portfolio's base currency. */
  currency: CurrencyCode;
  currencyMismatch: boolean;
  /** Names the portfolios whose amounts are left out of the charts for want of a rate. */
  rateWarning: string | null;
}

async function loadSnapshot(
  portfolios: readonly Portfolio[],
  id: string,
  currency: CurrencyCode,
  rates: ExchangeRateMap,
) {
  const portfolio = portfolios.find((p) => p.id === id);
  if (!portfolio) throw new Error(`Portfolio ${id} not found`);
  const { assets, summary } = await loadItems(portfolio, rates);
  const own = buildPortfolioSnapshot(portfolio, summary, assets, rates);
  const converted = snapshotInCurrency(own, portfolio.baseCurrency, currency, rates);
  return { portfolio, snapshot: converted ?? { ...own, missingRate: { from: portfolio.baseCurrency, to: currency } } };
}

/** Oldest first; Array.prototype.sort is stable, so equal dates keep their pick order. */
function byDate(snapshots: PortfolioSnapshot[]): PortfolioSnapshot[] {
  return [...snapshots].sort((a, b) => new Date(a.date).getTime() - new Date(b.date).getTime());
}

function rateWarningOf(snapshots: readonly PortfolioSnapshot[]): string | null {
  const byRate = new Map<string, { text: string; names: string[] }>();
  for (const { missingRate, portfolioName } of snapshots) {
    if (!missingRate) continue;
    const text = missingRateText(missingRate);
    const entry = byRate.get(text) ?? { text, names: [] };
    entry.names.push(portfolioName);
    byRate.set(text, entry);
  }
  if (byRate.size === 0) return null;
  return [...byRate.values()].map(({ text, names }) => `${text}: ${names.join(', ')} not charted`).join('. ');
}

async function compareTrend(
  portfolios: readonly Portfolio[],
  ids: readonly string[],
  rates: ExchangeRateMap,
): Promise<TrendResult> {
  const currency = portfolios.find((p) => p.id === ids[0])?.baseCurrency ?? 'USD';
  const loaded = await Promise.all(ids.map((id) => loadSnapshot(portfolios, id, currency, rates)));
  const snapshots = byDate(loaded.map(({ snapshot }) => snapshot));
  return {
    snapshots,
    currency,
    currencyMismatch: loaded.some(({ portfolio }) => portfolio.baseCurrency !== currency),
    rateWarning: rateWarningOf(snapshots),
  };
}

async function compareSideBySide(
  portfolios: readonly Portfolio[],
  [idA, idB]: readonly string[],
  rates: ExchangeRateMap,
): Promise<SideBySideResult> {
  const first = portfolios.find((p) => p.id === idA);
  const second = portfolios.find((p) => p.id === idB);
  if (!first || !second) throw new Error('Selected portfolios not found');
  const currency = first.baseCurrency;
  const loadedFirst = await loadItems(first, rates);
  const loadedSecond = await loadItems(second, rates);
  const [portfolioA, portfolioB] = inDateOrder(first, second);
  const [a, b] = portfolioA === first ? [loadedFirst, loadedSecond] : [loadedSecond, loadedFirst];
  const allocationA = computeComparisonAllocation(a.assets, portfolioA.baseCurrency, rates);
  const allocationB = computeComparisonAllocation(b.assets, portfolioB.baseCurrency, rates);
  const unconverted = allocationA.unconvertedCount + allocationB.unconvertedCount;
  const holdsUseAssets = a.summary.useAssetsValue > 0 || b.summary.useAssetsValue > 0;
  const assetDiffs = compareAssets(a.assets, b.assets, currency, rates);
  const withoutAmounts = countUnconvertedAssets(assetDiffs);
  return {
    comparison: compareInCurrency(
      buildPortfolioMetrics(portfolioA.id, a.summary, portfolioA),
      buildPortfolioMetrics(portfolioB.id, b.summary, portfolioB),
      currency,
      rates,
    ),
    currency,
    assetDiffs,
    assetWarning:
      withoutAmounts > 0
        ? `${pluralAssets(withoutAmounts)} without amounts in Asset Changes (exchange rates unavailable)`
        : null,
    allocationA: allocationA.allocation,
    allocationB: allocationB.allocation,
    useAssetsPercents: holdsUseAssets
      ? { a: netWorthPercentInUseAssets(a.summary), b: netWorthPercentInUseAssets(b.summary) }
      : undefined,
    allocationWarning:
      unconverted > 0 ? `${pluralAssets(unconverted)} excluded from allocation (exchange rates unavailable)` : null,
  };
}

export function useComparison(portfolios: readonly Portfolio[], rates: ExchangeRateMap) {
  const [selectedIds, setSelectedIds] = useState<string[]>([]);
  const [isComparing, setIsComparing] = useState(false);
  const [viewMode, setViewMode] = useState<ComparisonViewMode>('side-by-side');
  const [error, setError] = useState<string | null>(null);
  const [sideBySide, setSideBySide] = useState<SideBySideResult | null>(null);
  const [trend, setTrend] = useState<TrendResult | null>(null);

  const handleCompare = useCallback(async () => {
    const ids = selectedIds;
    const mode: ComparisonViewMode = ids.length >= 3 ? 'trend' : 'side-by-side';
    const validation = validateComparisonOptions(ids.length, mode);
    if (!validation.valid) {
      setError(validation.error ?? 'Invalid portfolio selection');
      return;
    }
    setError(null);
    setIsComparing(true);
    setViewMode(mode);
    try {
      if (mode === 'trend') {
        setTrend(await compareTrend(portfolios, ids, rates));
        setSideBySide(null);
      } else {
        setSideBySide(await compareSideBySide(portfolios, ids, rates));
        setTrend(null);
      }
    } catch (cause) {
      logger.error('[Comparison]', 'Failed to compare portfolios:', cause);
      setError(COMPARE_FAILED);
    } finally {
      setIsComparing(false);
    }
  }, [selectedIds, portfolios, rates]);

  const trendData = trend?.snapshots ?? NO_SNAPSHOTS;
  return { selectedIds, setSelectedIds, isComparing, viewMode, error, sideBySide, trend, trendData, handleCompare };
}
