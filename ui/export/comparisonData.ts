// Turns the portfolio chosen in the export options dialog into the comparison
// that the PDF report and the slide deck draw: from the earlier as-of date to
// the later (the current portfolio first on equal dates), in the report's
// currency.

import { computeSummary, type ExchangeRateMap, type PortfolioSummary } from '../shared/analytics';
import { buildPortfolioMetrics, compareAssets, compareInCurrency, inDateOrder } from '../shared/comparison';
import type { Asset, Portfolio } from '../shared/domain';
import { loadPortfolioItems } from '../services/database';
import type { ComparisonReportData } from './reportTypes';

interface Side {
  portfolio: Portfolio;
  summary: PortfolioSummary;
  assets: readonly Asset[];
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
  const comparisonSummary = computeSummary(
    assets,
    liabilities,
    incomes,
    expenses,
    undefined,
    chosen.baseCurrency,
    exchangeRates,
  );
  const current: Side = { portfolio: currentPortfolio, summary: currentSummary, assets: currentAssets };
  const other: Side = { portfolio: chosen, summary: comparisonSummary, assets };
  const [earlier, later] = inDateOrder(
    { ...current, asOfDate: currentPortfolio.asOfDate },
    { ...other, asOfDate: chosen.asOfDate },
  );
  const currency = currentPortfolio.baseCurrency || 'USD';
  const metricsOf = ({ portfolio, summary }: Side) => buildPortfolioMetrics(portfolio.id, summary, portfolio);
  const data: ComparisonReportData = {
    result: compareInCurrency(metricsOf(earlier), metricsOf(later), currency, exchangeRates),
    // Both portfolios' assets in the report's currency, as its other amounts are.
    assetDiffs: compareAssets(earlier.assets, later.assets, currency, exchangeRates),
    comparisonPortfolio: chosen,
    comparisonSummary,
  };
  if (later.portfolio === currentPortfolio) data.currentIsLater = true;
  return data;
}
