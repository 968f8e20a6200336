// The dashboard's two exports of the current portfolio: the PDF report
// through the export options dialog, and the slide deck after a warning.
// Both report in the export notice; at most one runs at a time. The export
// code (PDF and slide libraries, about half a megabyte) is loaded when an
// export starts, so the dashboard after an unlock neither waits for it nor
// keeps it in memory.

import { useCallback, useState } from 'react';

import type { ExportResult, PasswordProtectionSettings } from '../../export/pdfReport';
import type { ExportSources } from '../../export/reportTypes';
import { logger } from '../../shared/logger';
import { nativeConfirm } from './nativeConfirm';
import { usePageToast, type PageToastSlot } from '../../shared/notice/usePageToast';

export const SLIDE_DECK_WARNING =
  'This PowerPoint file is NOT encrypted and NOT secure. It will contain your full portfolio data in plain text. ' +
  'Do not share over unsecured channels.\n\nProceed with export?';

export interface DashboardExports {
  notice: PageToastSlot;
  isExporting: boolean;
  isDialogOpen: boolean;
  openPdfOptions: () => void;
  closePdfOptions: () => void;
  exportPdf: (protection: PasswordProtectionSettings, comparisonPortfolioId?: string | null) => Promise<void>;
  exportSlides: () => Promise<void>;
}

const UNEXPECTED = 'An unexpected error occurred';

export function useDashboardExports(sources: ExportSources): DashboardExports {
  const notice = usePageToast();
  const { show, clear, clearLater } = notice;
  const [isExporting, setIsExporting] = useState(false);
  const [isDialogOpen, setIsDialogOpen] = useState(false);
  const { portfolio, portfolios, summary, assets, liabilities, incomes, expenses, rates } = sources;

  const report = useCallback(
    (result: ExportResult, successText: string) => {
      if (result.success) show({ type: 'success', text: result.message || successText });
      else if (!result.cancelled) show({ type: 'error', text: result.error || 'Export failed' });
    },
    [show],
  );

  // Marks the export as running around `work`, whose failures become the
  // unexpected-error notice; the notice is cleared 5 s after the end.
  const run = useCallback(
    async (work: () => Promise<void>) => {
      setIsExporting(true);
      clear();
      try {
        await work();
      } catch (failure) {
        logger.error('[Dashboard] Export failed:', failure);
        show({ type: 'error', text: UNEXPECTED });
      } finally {
        setIsExporting(false);
        clearLater();
      }
    },
    [show, clear, clearLater],
  );

  const openPdfOptions = useCallback(() => {
    if (!portfolio || !summary) return;
    setIsDialogOpen(true);
    // The report's worker starts while the options are chosen.
    const source = { portfolio, assets, liabilities, incomes, expenses, summary };
    import('../../export/pdfReport')
      .then(({ prepareReportBuilder }) => prepareReportBuilder(source, rates))
      .catch((cause: unknown) => logger.error('[Dashboard] Loading the PDF report failed:', cause));
  }, [portfolio, summary, assets, liabilities, incomes, expenses, rates]);
  const closePdfOptions = useCallback(() => setIsDialogOpen(false), []);

  const exportPdf = useCallback(
    async (protection: PasswordProtectionSettings, comparisonPortfolioId?: string | null) => {
      if (!portfolio || !summary) return;
      setIsDialogOpen(false);
      await run(async () => {
        const [{ exportPdfReport }, { loadComparisonData }] = await Promise.all([
          import('../../export/pdfReport'),
          import('../../export/comparisonData'),
        ]);
        const comparison = comparisonPortfolioId
          ? await loadComparisonData(comparisonPortfolioId, portfolio, assets, summary, portfolios, rates)
          : null;
        const source = { portfolio, assets, liabilities, incomes, expenses, summary };
        const result = await exportPdfReport(source, protection, rates, comparison ?? null);
        report(result, 'Report exported');
      });
    },
    [portfolio, portfolios, summary, assets, liabilities, incomes, expenses, rates, run, report],
  );

  const exportSlides = useCallback(async () => {
    if (!portfolio || !summary) return;
    // The deck's worker starts while the warning is read.
    const deckExport = import('../../export/slideDeck');
    deckExport
      .then(({ prepareDeckBuilder }) => prepareDeckBuilder())
      .catch((cause: unknown) => logger.error('[Dashboard] Loading the slide deck failed:', cause));
    if (!(await nativeConfirm(SLIDE_DECK_WARNING))) return;
    await run(async () => {
      const { exportPowerPoint } = await deckExport;
      const result = await exportPowerPoint({ portfolio, assets, liabilities, incomes, expenses, summary }, rates);
      report(result, 'PowerPoint exported');
    });
  }, [portfolio, summary, assets, liabilities, incomes, expenses, rates, run, report]);

  return { notice, isExporting, isDialogOpen, openPdfOptions, closePdfOptions, exportPdf, exportSlides };
}
