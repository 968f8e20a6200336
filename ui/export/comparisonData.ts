// Turns the portfolio chosen in the export options dialog into the comparison
// that the PDF report and the slide deck draw: the current portfolio is A,
// the chosen one B.

import { computeSummary, type ExchangeRateMap, type PortfolioSummary } from '../shared/analytics';
import { buildPortfolioMetrics, compareAssets, comparePortfolios, type PortfolioMetrics } from '../shared/comparison';
import type { Asset, Portfolio } from '../shared/domain';
import { loadPortfolioItems } from '../services/database';
import type { ComparisonReportData } from './reportTypes';

export function buildComparisonSnapshot(portfolioId: string, summary: PortfolioSummary, portfolio: Portfolio): PortfolioMetrics {
  return buildPortfolioMetrics(portfolioId, summary, portfolio);
}

/**
 * Nothing when the chosen portfolio is no longer in the list; database
 * failures rise to the caller. The chosen portfolio is summarised in its own
 * base currency (with the page's rates when given), so that its items in
 * that currency are counted, as the current portfolio's are in the store.
 */
export async function loadComparisonData(
  comparisonPortfolioId: string,
  currentPortfolio: Portfolio,
  currentAssets: readonly Asset[],
  currentSummary: PortfolioSummary,
  portfolios: readonly Portfolio[],
  exchangeRates: ExchangeRateMap = {},
): Promise<ComparisonReportData | undefined> {
  const chosen = portfolios.find((portfolio) => portfolio.id === comparisonPortfolioId);
  if (!chosen) return undefined;
  const { assets, liabilities, incomes, expenses } = await loadPortfolioItems(chosen.id);
  const comparisonSummary = computeSummary(assets, liabilities, incomes, expenses, undefined, chosen.baseCurrency, exchangeRates);
  const result = comparePortfolios(
    buildComparisonSnapshot(currentPortfolio.id, currentSummary, currentPortfolio),
    buildComparisonSnapshot(chosen.id, comparisonSummary, chosen),
  );
  // Both portfolios' assets in the report's currency, as its other amounts are.
  const assetDiffs = compareAssets(currentAssets, assets, currentPortfolio.baseCurrency || 'USD', exchangeRates);
  return { result, assetDiffs, comparisonPortfolio: chosen, comparisonSummary };
}
