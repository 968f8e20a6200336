// "/comparison": pick two portfolios to compare side by side, or three to
// fifteen to follow as a trend ordered by their as-of dates.

import { useEffect, useRef } from 'react';

import { useExchangeRates } from '../../shared/rates';
import { usePortfolios } from '../../shared/store';
import { AllocationTrendChart } from './AllocationTrendChart';
import { AssetDiffTable } from './AssetDiffTable';
import { ComparisonCharts } from './ComparisonCharts';
import { ComparisonLayout } from './ComparisonLayout';
import { PortfolioSelector } from './PortfolioSelector';
import { StatusBanner } from './StatusBanner';
import { TrendChart } from './TrendChart';
import { useComparison } from './useComparison';
import './Comparison.css';

const MIN_SELECTION = 2;
const MAX_SELECTION = 15;
const CURRENCY_MISMATCH = 'Portfolios have different base currencies. Comparison may not be accurate.';
const TREND_CHARTS = [
  { metric: 'netWorth', title: 'Net Worth Over Time' },
  { metric: 'totalAssets', title: 'Total Assets Over Time' },
  { metric: 'totalLiabilities', title: 'Total Liabilities Over Time' },
] as const;

function compareLabel(isComparing: boolean, count: number): string {
  if (isComparing) return 'Comparing...';
  return count >= 3 ? 'View Trends' : 'Compare Side-by-Side';
}

export function Comparison() {
  const { portfolios, isLoading } = usePortfolios();
  const { rates, loadCachedRates } = useExchangeRates();
  const state = useComparison(portfolios, rates);
  const { selectedIds, isComparing, viewMode, error, sideBySide, trend, trendData } = state;
  const trendCurrency = trend?.currency ?? 'USD';

  const ratesRequested = useRef(false);
  useEffect(() => {
    if (ratesRequested.current) return;
    ratesRequested.current = true;
    void loadCachedRates();
  }, [loadCachedRates]);

  if (isLoading) return <div className="comparison-loading">Loading portfolios...</div>;

  const count = selectedIds.length;
  const canCompare = count >= MIN_SELECTION && count <= MAX_SELECTION && !isComparing;
  const hasResults = sideBySide !== null || trendData.length > 0;
  const nameOf = (id: string, fallback: string) => portfolios.find((p) => p.id === id)?.name ?? fallback;
  const philanthropyOf = (id: string) => portfolios.find((p) => p.id === id)?.philanthropyPercent;

  return (
    <ComparisonLayout>
      <div className={`comparison-body${hasResults ? ' with-results' : ''}`}>
        <aside className="comparison-selector-column">
          <PortfolioSelector
            portfolios={portfolios}
            selectedIds={selectedIds}
            onSelectionChange={state.setSelectedIds}
            maxSelection={MAX_SELECTION}
            minSelection={MIN_SELECTION}
          />
          <div className="comparison-actions">
            {error && (
              <div className="comparison-error" role="alert">
                ⚠️ {error}
              </div>
            )}
            <button
              type="button"
              className="comparison-button"
              disabled={!canCompare}
              onClick={() => void state.handleCompare()}
            >
              {compareLabel(isComparing, count)}
            </button>
            {count === 1 && <p className="comparison-hint">Select {MIN_SELECTION - count} more portfolio to compare</p>}
          </div>
        </aside>

        {hasResults && (
          <main className={`comparison-results comparison-results-${viewMode}`}>
            {viewMode === 'side-by-side' && sideBySide && (
              <>
                <StatusBanner visible={sideBySide.comparison.currencyMismatch} message={CURRENCY_MISMATCH} />
                <StatusBanner
                  visible={sideBySide.allocationWarning !== null}
                  message={sideBySide.allocationWarning ?? ''}
                />
                <ComparisonCharts
                  comparison={sideBySide.comparison}
                  currency={sideBySide.currency}
                  portfolioAName={nameOf(sideBySide.comparison.portfolioAId, 'Portfolio A')}
                  portfolioBName={nameOf(sideBySide.comparison.portfolioBId, 'Portfolio B')}
                  portfolioAAllocation={sideBySide.allocationA}
                  portfolioBAllocation={sideBySide.allocationB}
                  useAssetsPercents={sideBySide.useAssetsPercents}
                  philanthropyPercentA={philanthropyOf(sideBySide.comparison.portfolioAId)}
                  philanthropyPercentB={philanthropyOf(sideBySide.comparison.portfolioBId)}
                />
                {sideBySide.assetDiffs.length > 0 && (
                  <>
                    <StatusBanner visible={sideBySide.assetWarning !== null} message={sideBySide.assetWarning ?? ''} />
                    <AssetDiffTable
                      diffs={sideBySide.assetDiffs}
                      currency={sideBySide.currency}
                      title="Asset Changes"
                      oldLabel={nameOf(sideBySide.comparison.portfolioAId, 'Portfolio A')}
                      newLabel={nameOf(sideBySide.comparison.portfolioBId, 'Portfolio B')}
                    />
                  </>
                )}
              </>
            )}
            {viewMode === 'trend' && trendData.length > 0 && (
              <>
                <h2>Portfolio Trends</h2>
                <StatusBanner visible={trend?.currencyMismatch ?? false} message={CURRENCY_MISMATCH} />
                <StatusBanner visible={!!trend?.rateWarning} message={trend?.rateWarning ?? ''} />
                {TREND_CHARTS.map(({ metric, title }) => (
                  <TrendChart
                    key={metric}
                    data={trendData}
                    currency={trendCurrency}
                    metric={metric}
                    title={title}
                    width={900}
                    height={400}
                  />
                ))}
                <AllocationTrendChart data={trendData} title="Asset Allocation Over Time" width={900} height={400} />
              </>
            )}
          </main>
        )}
      </div>
    </ComparisonLayout>
  );
}
