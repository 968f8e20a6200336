// The slide deck of one portfolio: built in memory, in a worker, then saved
// where the user chooses. The deck is not encrypted; the pages that start it
// warn first.

import type { ExchangeRateMap } from '../../shared/analytics';
import type { Portfolio } from '../../shared/domain';
import { formatDate } from '../../shared/format';
import { logger } from '../../shared/logger';
import { exportWorker } from '../exportWorker';
import { askSavePath, writeFileBytes } from '../hostFiles';
import type { ComparisonReportData, ExportResult, ReportSource } from '../reportTypes';
import { yieldToPage } from '../../shared/yieldToPage';
import type { DeckRequest } from './deckBuild';
import type { PptxExportOptions } from './deckOptions';

export type { PptxExportOptions } from './deckOptions';

// The deck is built in a worker, so that the window stays responsive meanwhile.
const buildInWorker = exportWorker<DeckRequest>(() => import('./deckWorker?worker'), 'slide-deck builder');

/**
 * Starts the deck's worker ahead of an export (while the user is asked to go
 * on): the first export of a session then finds the writer loaded and compiled.
 */
export function prepareDeckBuilder(): void {
  if (typeof Worker !== 'undefined') buildInWorker.prepare();
}

/** The deck's bytes; rejects when the writer fails. */
export async function generatePptxPresentation(
  source: ReportSource,
  options: PptxExportOptions = {},
): Promise<Uint8Array> {
  const request: DeckRequest = { ...source, options };
  // The builder and its writer are large and only needed here, so they load
  // on the first export. Without workers (the tests in Node) the deck is
  // built here, with a turn for the page between its sections.
  if (typeof Worker === 'undefined') {
    const { buildDeck } = await import('./deckBuild');
    return buildDeck(request, yieldToPage);
  }
  return buildInWorker.build(request);
}

/** The portfolio's name with every character but A-Z, a-z and 0-9 made "_", then today's medium date. */
export function getPptxFilename(portfolio: Pick<Portfolio, 'name'>, today: Date = new Date()): string {
  return `${portfolio.name.replace(/[^A-Za-z0-9]/g, '_')}_${formatDate(today, 'medium')}.pptx`;
}

export async function exportPowerPoint(
  source: ReportSource,
  exchangeRates: ExchangeRateMap | null | undefined,
  comparison?: ComparisonReportData | null,
): Promise<ExportResult> {
  try {
    const bytes = await generatePptxPresentation(source, { exchangeRates, comparison });
    const path = await askSavePath({
      defaultPath: getPptxFilename(source.portfolio),
      filters: [{ name: 'PowerPoint Files', extensions: ['pptx'] }],
      title: 'Save PowerPoint File',
    });
    if (!path) return { success: false, cancelled: true };
    await writeFileBytes(path, bytes);
    return { success: true, message: `PowerPoint file saved to ${path}` };
  } catch (cause) {
    logger.error('PowerPoint export error:', cause);
    const reason = cause instanceof Error ? cause.message : 'Unknown error';
    return { success: false, error: `Failed to export PowerPoint: ${reason}` };
  }
}
