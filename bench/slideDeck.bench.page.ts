// Runs in a page (Chromium, the real window) or in Node for
// slideDeck.bench.mjs: the slide deck of the PDF benchmark's 2,000-item
// portfolio (1,400 assets, 200 each of liabilities, incomes and expenses,
// three currencies with a rate map) from the export's start to its bytes,
// against the floor of the PDF report of the same data, which is what the
// deck may take at most three times of. Each run also gives the longest
// stretch during which a task queued by the page could not run: how long the
// page stayed frozen.

import type { PdfReportInput } from '../ui/export/pdfReport';
import { renderPdfReport } from '../ui/export/pdfReport';
import { generatePptxPresentation } from '../ui/export/slideDeck';
import { reportInput } from './pdfReport.bench.page';

export interface Timed {
  ms: number;
  frozenMs: number;
  bytes: number;
}

const input: PdfReportInput = reportInput();
// The deck takes the rates among its options, not beside the records.
const { exchangeRates, ...deckSource } = input;

/** The whole time of `work` and the longest gap between two turns of a task that queues itself again and again. */
async function timed(work: () => Promise<Uint8Array>): Promise<Timed> {
  let running = true;
  let last = performance.now();
  let longest = 0;
  const turn = () => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (running) setTimeout(turn, 0);
  };
  setTimeout(turn, 0);
  const start = performance.now();
  const bytes = await work();
  const end = performance.now();
  running = false;
  return { ms: end - start, frozenMs: Math.max(longest, end - last), bytes: bytes.byteLength };
}

export const deck = () => timed(() => generatePptxPresentation(deckSource, { exchangeRates }));

export const report = () => timed(() => renderPdfReport(input));

/** The first deck and report of the page (what a user's first export waits for), then pairs of both. */
export async function pairs(
  count: number,
): Promise<{ first: { deck: Timed; report: Timed }; deck: Timed[]; report: Timed[] }> {
  const first = { deck: await deck(), report: await report() };
  const result = { first, deck: [] as Timed[], report: [] as Timed[] };
  for (let i = 0; i < count; i++) {
    result.deck.push(await deck());
    result.report.push(await report());
  }
  return result;
}
