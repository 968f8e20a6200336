// The slide deck of one portfolio: built in memory, in a worker, then saved
// where the user chooses. The deck is not encrypted; the pages that start it
// warn first.

import type { ExchangeRateMap } from '../../shared/analytics';
import type { Portfolio } from '../../shared/domain';
import { formatDate } from '../../shared/format';
import { logger } from '../../shared/logger';
import { askSavePath, writeFileBytes } from '../hostFiles';
import type { ComparisonReportData, ExportResult, ReportSource } from '../reportTypes';
import { yieldToPage } from '../yieldToPage';
import type { DeckRequest } from './deckBuild';
import type { PptxExportOptions } from './deckOptions';
import type { DeckOrder, DeckReply } from './deckWorker';

export type { PptxExportOptions } from './deckOptions';

/** The deck's bytes; rejects when the writer fails. */
export async function generatePptxPresentation(source: ReportSource, options: PptxExportOptions = {}): Promise<Uint8Array> {
  const request: DeckRequest = { ...source, options };
  // The builder and its writer are large and only needed here, so they load
  // on the first export. Without workers (the tests in Node) the deck is
  // built here, with a turn for the page between its sections.
  if (typeof Worker === 'undefined') {
    const { buildDeck } = await import('./deckBuild');
    return buildDeck(request, yieldToPage);
  }
  return (await deckBuilder()).build(request);
}

interface DeckBuilder {
  build(request: DeckRequest): Promise<Uint8Array>;
}

let builder: Promise<DeckBuilder> | null = null;

/**
 * The worker that builds decks, started on the first export and kept for the
 * next ones, which then find its code loaded and compiled. A worker that
 * fails, or that cannot be started, is dropped: its requests fail with it,
 * and the next export starts another.
 */
function deckBuilder(): Promise<DeckBuilder> {
  builder ??= import('./deckWorker?worker').then(({ default: DeckWorker }): DeckBuilder => {
    const worker = new DeckWorker();
    const pending = new Map<number, { resolve: (bytes: Uint8Array) => void; reject: (cause: Error) => void }>();
    let nextId = 0;
    const failAll = (message: string) => {
      worker.terminate();
      builder = null;
      for (const { reject } of pending.values()) reject(new Error(message));
      pending.clear();
    };
    worker.onmessage = (event: MessageEvent<DeckReply>) => {
      const reply = event.data;
      const request = pending.get(reply.id);
      if (!request) return;
      pending.delete(reply.id);
      if ('bytes' in reply) request.resolve(reply.bytes);
      else request.reject(new Error(reply.error));
    };
    worker.onerror = (event) => {
      event.preventDefault();
      failAll(event.message || 'The slide-deck builder stopped');
    };
    worker.onmessageerror = () => failAll('The slide-deck builder sent an unreadable answer');
    return {
      build: (request) =>
        new Promise<Uint8Array>((resolve, reject) => {
          const id = nextId++;
          pending.set(id, { resolve, reject });
          try {
            worker.postMessage({ id, request } satisfies DeckOrder);
          } catch (cause) {
            pending.delete(id);
            reject(cause instanceof Error ? cause : new Error('Unknown error'));
          }
        }),
    };
  }).catch((cause: unknown) => {
    builder = null;
    throw cause;
  });
  return builder;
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
