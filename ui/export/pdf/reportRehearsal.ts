// What readies the report's worker while the export's options are chosen.
// The page tells it the portfolio's texts, whose faces it reads, and a small
// report of the portfolio's first items, which it builds and drops: the
// engine compiles the code that lays out and writes a report only as that
// code runs, and the first report of a session otherwise spends a third of
// its time on it. The rehearsal gives way to the first real order.

import type { ExchangeRateMap } from '../../shared/analytics';
import type { ReportSource } from '../reportTypes';
import { pdfReportBytes, reportUserTexts, type PdfReportInput } from './reportDocument';
import { loadReportFonts } from './reportFonts';

export interface ReportNotice {
  /** Every user text of the portfolio: the faces they need are read ahead. */
  texts: string[];
  /** The report built ahead, for its code to be compiled. */
  rehearsal: PdfReportInput;
}

// Enough rows for the drawing code to be compiled to its faster tiers, few
// enough that the rehearsal takes a fraction of the time an export waits.
const REHEARSED_ITEMS = 150;

/** What the page tells the worker ahead of a report of `source`. */
export function reportNotice(source: ReportSource, exchangeRates: ExchangeRateMap | null | undefined): ReportNotice {
  const texts = [...reportUserTexts(source)].filter((text): text is string => typeof text === 'string');
  const few = <T>(items: readonly T[]) => items.slice(0, REHEARSED_ITEMS);
  const rehearsal = {
    ...source,
    assets: few(source.assets),
    liabilities: few(source.liabilities),
    incomes: few(source.incomes),
    expenses: few(source.expenses),
    exchangeRates,
  };
  return { texts, rehearsal };
}

class GivenWay extends Error {}

let rehearsed = false;

/**
 * Reads the faces of the notice's texts and, before the worker's first
 * order, builds the rehearsal report once. Between its parts the rehearsal
 * lets an order in; once `ordered` says one came, the rehearsal stops.
 */
export async function getReadyForReport(notice: ReportNotice, ordered: () => boolean): Promise<void> {
  await loadReportFonts(notice.texts);
  if (rehearsed || ordered()) return;
  rehearsed = true;
  const giveWay = () =>
    new Promise<void>((resolve, reject) => setTimeout(() => (ordered() ? reject(new GivenWay()) : resolve()), 0));
  try {
    await pdfReportBytes(notice.rehearsal, giveWay);
  } catch (cause) {
    if (!(cause instanceof GivenWay)) throw cause;
  }
}
