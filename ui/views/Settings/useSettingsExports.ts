// The settings page's PDF report and slide deck: each refuses an expiring
// import or a missing portfolio, asks its options dialog, then exports with
// an optional comparison under the page's busy overlay.

import { useCallback, useState } from 'react';

import { loadComparisonData } from '../../export/comparisonData';
import { exportPdfReport, prepareReportBuilder } from '../../export/pdfReport';
import type {
  ComparisonReportData,
  ExportResult,
  ExportSources,
  PasswordProtectionSettings,
} from '../../export/reportTypes';
import { exportPowerPoint, prepareDeckBuilder } from '../../export/slideDeck';
import { logger } from '../../shared/logger';
import type { PageToast } from '../../shared/notice/usePageToast';
import { isExpiringImport } from './settingsFormat';

const EXPIRING_IMPORT_REFUSAL = 'This portfolio was imported with an expiry date and cannot be exported.';
export const NO_PORTFOLIO = 'No portfolio selected';
export const UNEXPECTED = 'An unexpected error occurred';

export type ExportKind = 'pdf' | 'deck';

export interface BusyControl {
  setBusy: (text: string | null) => void;
  post: (toast: PageToast) => void;
}

const TEXTS: Record<ExportKind, { generating: string; success: string; failure: string }> = {
  pdf: {
    generating: 'Generating report...',
    success: 'Report exported successfully',
    failure: 'Failed to export report',
  },
  deck: {
    generating: 'Generating PowerPoint file...',
    success: 'PowerPoint file exported successfully',
    failure: 'Failed to export PowerPoint file',
  },
};

export function useSettingsExports(sources: ExportSources, { setBusy, post }: BusyControl) {
  const [openDialog, setOpenDialog] = useState<ExportKind | null>(null);
  const { portfolio, portfolios, summary, assets, liabilities, incomes, expenses, rates } = sources;

  const open = useCallback(
    (kind: ExportKind) => {
      if (isExpiringImport(portfolio)) post({ type: 'error', text: EXPIRING_IMPORT_REFUSAL });
      else if (!portfolio || !summary) post({ type: 'error', text: NO_PORTFOLIO });
      else {
        if (kind === 'pdf') prepareReportBuilder({ portfolio, assets, liabilities, incomes, expenses, summary }, rates);
        else prepareDeckBuilder();
        setOpenDialog(kind);
      }
    },
    [portfolio, summary, assets, liabilities, incomes, expenses, rates, post],
  );

  const close = useCallback(() => setOpenDialog(null), []);

  const run = useCallback(
    async (kind: ExportKind, protection: PasswordProtectionSettings, comparisonId?: string) => {
      if (!portfolio || !summary) {
        post({ type: 'error', text: NO_PORTFOLIO });
        return;
      }
      const texts = TEXTS[kind];
      setOpenDialog(null);
      setBusy(texts.generating);
      try {
        let comparison: ComparisonReportData | undefined;
        if (comparisonId) {
          setBusy('Loading comparison data...');
          comparison = await loadComparisonData(comparisonId, portfolio, assets, summary, portfolios, rates);
          setBusy(texts.generating);
        }
        const source = { portfolio, assets, liabilities, incomes, expenses, summary };
        const result: ExportResult =
          kind === 'pdf'
            ? await exportPdfReport(source, protection, rates, comparison)
            : await exportPowerPoint(source, rates, comparison);
        if (result.success) post({ type: 'success', text: result.message || texts.success });
        else if (!result.cancelled) post({ type: 'error', text: result.error || texts.failure });
      } catch (failure) {
        logger.error('[Settings] Export failed:', failure);
        post({ type: 'error', text: UNEXPECTED });
      } finally {
        setBusy(null);
      }
    },
    [portfolio, portfolios, summary, assets, liabilities, incomes, expenses, rates, setBusy, post],
  );

  return { openDialog, open, close, run };
}
