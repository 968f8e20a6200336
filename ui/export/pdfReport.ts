// The PDF report of one portfolio: built in memory, in a worker, optionally
// password protected by the host, then saved where the user chooses. `exportPdfReport` never
// throws; it answers an `ExportResult` for the calling page to show.

import type { ExchangeRateMap } from '../shared/analytics';
import type { Portfolio } from '../shared/domain';
import { logger } from '../shared/logger';
import { askSavePath, writeFileBytes } from './hostFiles';
import { exportWorker } from './exportWorker';
import { pdfReportBytes, type PdfReportInput } from './pdf/reportDocument';
import { reportNotice, type ReportNotice } from './pdf/reportRehearsal';
import { addPasswordProtection } from './pdfProtection';
import { yieldToPage } from '../shared/yieldToPage';
import type { ComparisonReportData, ExportResult, PasswordProtectionSettings, ReportSource } from './reportTypes';

export type { ComparisonReportData, ExportResult, PasswordProtectionSettings } from './reportTypes';
export { toUint8Array } from './bytes';
export { buildPdfReportDocument, type PdfReportInput } from './pdf/reportDocument';

/** The portfolio's name as stored, every character but A-Z, a-z and 0-9 made "_". */
export function getPdfReportFilename(portfolio: Pick<Portfolio, 'name'>): string {
  return `${portfolio.name.replace(/[^A-Za-z0-9]/g, '_')}_Report.pdf`;
}

function causeText(cause: unknown): string {
  return cause instanceof Error ? cause.message : String(cause);
}

async function protect(bytes: Uint8Array, protection: PasswordProtectionSettings): Promise<Uint8Array> {
  try {
    return await addPasswordProtection(bytes, protection);
  } catch (cause) {
    logger.error('Password protection failed:', cause);
    throw cause;
  }
}

// The report is built in a worker, so that the window stays responsive meanwhile.
const buildInWorker = exportWorker<PdfReportInput, ReportNotice>(
  () => import('./pdf/reportWorker?worker'),
  'PDF report builder',
);

/**
 * Starts the report's worker ahead of an export of `source` (when its options
 * are asked for): the first export of a session then finds the writer loaded
 * and compiled, and the faces of the portfolio's names read.
 */
export function prepareReportBuilder(source: ReportSource, exchangeRates: ExchangeRateMap | null | undefined): void {
  if (typeof Worker !== 'undefined') buildInWorker.prepare(reportNotice(source, exchangeRates));
}

/** The unprotected report's bytes; rejects when the writer fails. */
export async function renderPdfReport(input: PdfReportInput): Promise<Uint8Array> {
  if (typeof Worker !== 'undefined') return buildInWorker.build(input);
  // Without workers (the tests in Node) it is laid out here, in slices with
  // turns for the page; the caller's busy state is painted before the first.
  await yieldToPage();
  return pdfReportBytes(input, yieldToPage);
}

export async function exportPdfReport(
  source: ReportSource,
  protection: PasswordProtectionSettings,
  exchangeRates: ExchangeRateMap | null | undefined,
  comparison?: ComparisonReportData | null,
): Promise<ExportResult> {
  try {
    let bytes = await renderPdfReport({ ...source, exchangeRates, comparison });
    // The success message claims protection only when it was applied.
    const protectedFile = protection.enabled && !!protection.password;
    if (protectedFile) bytes = await protect(bytes, protection);

    const path = await askSavePath({
      defaultPath: getPdfReportFilename(source.portfolio),
      filters: [{ name: 'PDF Document', extensions: ['pdf'] }],
      title: 'Save PDF Report',
    });
    if (!path) return { success: false, cancelled: true };
    await writeFileBytes(path, bytes);
    return { success: true, message: `PDF report saved to ${path}${protectedFile ? ' (password protected)' : ''}` };
  } catch (cause) {
    logger.error('PDF export with password error:', cause);
    return { success: false, error: `Failed to export PDF: ${causeText(cause)}` };
  }
}
