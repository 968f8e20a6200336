// The overview of the current portfolio: net worth, the cached exchange
// rates, balance sheet, cash flow, ratios, embedded gains and allocation,
// and the two exports. It changes no portfolio data.

import { useEffect, useMemo, useRef, useState } from 'react';
import { Link } from 'react-router-dom';

import { ExportOptionsDialog } from '../../export/ExportOptionsDialog';
import { computeSummary, netWorthPercentInUseAssets } from '../../shared/analytics';
import { diagLog } from '../../shared/diagnostics';
import { PortfolioFormModal } from '../../shared/forms/PortfolioFormModal';
import { Icon } from '../../shared/icons';
import { formatLastUpdated, useExchangeRates } from '../../shared/rates';
import {
  getStore,
  useAssets,
  useExpenses,
  useIncomes,
  useLiabilities,
  useLoadingState,
  usePortfolios,
  usePortfolioStore,
  useSummary,
} from '../../shared/store';
import { AllocationCard } from './AllocationCard';
import { buildAllocation } from './allocation';
import { formatMoney } from './dashboardFormat';
import { SummaryCards } from './SummaryCards';
import { useDashboardExports } from './useDashboardExports';
import type { PageToast } from '../../shared/notice/usePageToast';
import { useRateRefresh } from './useRateRefresh';

import './Dashboard.css';

// Shown while the store has no summary yet: every amount 0, every ratio not applicable.
const ZERO_SUMMARY = computeSummary([], [], [], []);

function Notice({ toast, top }: { toast: PageToast; top: number }) {
  return (
    <div className={`page-toast page-toast-${toast.type}`} role="status" style={{ top }}>
      {toast.text}
    </div>
  );
}

function portfolioCountText(count: number): string {
  return count > 1 ? `${count} portfolios · Click to manage` : 'Click to manage portfolios';
}

export function Dashboard() {
  const { portfolios, currentPortfolio } = usePortfolios();
  const { isLoading, error } = useLoadingState();
  const { computedSummary } = useSummary();
  const { assets } = useAssets();
  const { liabilities } = useLiabilities();
  const { incomes } = useIncomes();
  const { expenses } = useExpenses();
  const recomputeSummary = usePortfolioStore((state) => state.recomputeSummary);
  const ratesState = useExchangeRates();
  const { rates, lastUpdated, loadCachedRates } = ratesState;
  const [isPortfolioDialogOpen, setPortfolioDialogOpen] = useState(false);

  const baseCurrency = currentPortfolio?.baseCurrency ?? 'USD';
  const rateRefresh = useRateRefresh(ratesState);
  const exports = useDashboardExports({
    portfolio: currentPortfolio,
    portfolios,
    summary: computedSummary,
    assets,
    liabilities,
    incomes,
    expenses,
    rates,
  });

  // On first display only; both actions keep their identity. Every change
  // that the store learns of already recomputes the summary it holds, so
  // only a missing one is computed here.
  useEffect(() => {
    if (!getStore().getState().computedSummary) recomputeSummary();
    void loadCachedRates();
  }, [recomputeSummary, loadCachedRates]);

  // An unlock is timed to this line: the frame after the overview with the
  // current portfolio's figures was drawn, once per display of the page.
  const showsFigures = currentPortfolio !== null && computedSummary !== null && !error;
  const reportedFigures = useRef(false);
  useEffect(() => {
    if (!showsFigures || reportedFigures.current) return;
    reportedFigures.current = true;
    requestAnimationFrame(() => requestAnimationFrame(() => diagLog('[Dashboard] Overview painted')));
  }, [showsFigures]);

  const allocation = useMemo(() => buildAllocation(assets, baseCurrency, rates), [assets, baseCurrency, rates]);

  const exportNotice = exports.notice.toast;
  const rateNotice = rateRefresh.notice.toast;
  const notices = (
    <>
      {exportNotice && <Notice toast={exportNotice} top={20} />}
      {rateNotice && <Notice toast={rateNotice} top={exportNotice ? 80 : 20} />}
    </>
  );

  if (isLoading && !computedSummary) {
    return <div className="dashboard-centred">Loading...</div>;
  }
  if (error) {
    return <div className="dashboard-centred dashboard-error">{`Error: ${error}`}</div>;
  }
  if (!currentPortfolio) {
    return (
      <div className="dashboard-centred dashboard-empty">
        <h2>No Portfolio Found</h2>
        <p>Create your first portfolio to get started</p>
        <button type="button" className="btn btn-primary" onClick={() => setPortfolioDialogOpen(true)}>
          Create Portfolio
        </button>
        <PortfolioFormModal isOpen={isPortfolioDialogOpen} onClose={() => setPortfolioDialogOpen(false)} />
      </div>
    );
  }

  const summary = computedSummary ?? ZERO_SUMMARY;
  const philanthropy = currentPortfolio.philanthropyPercent;

  return (
    <div className="dashboard">
      {notices}
      <Link to="/settings" className="page-header dashboard-header">
        <div>
          <h1 className="page-title" title={currentPortfolio.name}>
            {currentPortfolio.name}
          </h1>
          <p className="page-subtitle">{portfolioCountText(portfolios.length)}</p>
        </div>
        <Icon name="chevron-right" size={20} color="var(--color-text-secondary)" />
      </Link>

      <div className="card card-accent dashboard-net-worth">
        <div className="dashboard-net-worth-label">Net Worth</div>
        <div className="dashboard-net-worth-value">{formatMoney(summary.netWorth, baseCurrency)}</div>
      </div>

      <div className="card dashboard-rates">
        <div>
          <div className="dashboard-rates-title">Exchange Rates</div>
          <div className="dashboard-rates-updated">{`Last updated: ${formatLastUpdated(lastUpdated)}`}</div>
        </div>
        <button
          type="button"
          className="btn btn-secondary dashboard-rates-refresh"
          disabled={ratesState.isLoading}
          onClick={() => void rateRefresh.refresh()}
        >
          <Icon name="refresh" size={14} />
          {ratesState.isLoading ? 'Updating...' : 'Refresh Rates'}
        </button>
      </div>

      <SummaryCards summary={summary} currency={baseCurrency} />

      <AllocationCard
        allocation={allocation}
        useAssets={{ value: summary.useAssetsValue, percentage: netWorthPercentInUseAssets(summary) }}
        philanthropyPercent={typeof philanthropy === 'number' ? philanthropy : undefined}
        currency={baseCurrency}
      />

      <div className="dashboard-actions">
        <button
          type="button"
          className="btn btn-primary"
          disabled={exports.isExporting}
          onClick={exports.openPdfOptions}
        >
          <Icon name="print" size={16} />
          Print Quantitative Package
        </button>
        <button
          type="button"
          className="btn btn-secondary"
          disabled={exports.isExporting}
          onClick={() => void exports.exportSlides()}
        >
          <Icon name="powerpoint" size={16} />
          Export to PowerPoint
        </button>
      </div>

      <ExportOptionsDialog
        isOpen={exports.isDialogOpen}
        onClose={exports.closePdfOptions}
        onExport={(protection, comparisonPortfolioId) => void exports.exportPdf(protection, comparisonPortfolioId)}
        currentPortfolioId={currentPortfolio.id}
      />
    </div>
  );
}
