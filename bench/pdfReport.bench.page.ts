// Runs in a page (Chromium, the real window) or in Node for
// pdfReport.bench.mjs: the PDF report of a 2,000-item portfolio from the
// export's start to its bytes, against a floor of the PDF writer alone
// drawing the very same content: the report's drawing calls (texts, fills,
// polygons, fonts, colours, pages), recorded once from our own build and
// replayed into a fresh document set up as the report sets up its own, then
// rendered with the same compression. The floor thus has no layout, no
// measuring of cells and no yields.

import { jsPDF } from 'jspdf';

import { expense, holdings, income, liability, portfolio } from '../ui/shared/analytics/__fixtures__/records';
import { computeSummary } from '../ui/shared/analytics';
import { ASSET_CATEGORIES, type CurrencyCode } from '../ui/shared/domain';
import { renderPdfReport, type PdfReportInput } from '../ui/export/pdfReport';
import { dropRightToLeftPasses } from '../ui/export/pdf/rightToLeftPasses';

const CURRENCIES: CurrencyCode[] = ['USD', 'EUR', 'GBP'];
const rates = { USD: 1, EUR: 0.9, GBP: 0.8 };
const currencyOf = (i: number): CurrencyCode => CURRENCIES[i % CURRENCIES.length]!;

/** 2,000 items: 1,400 assets in every category, 200 each of liabilities, incomes and expenses. */
export function reportInput(): PdfReportInput {
  const assets = holdings(1400, {
    categories: ASSET_CATEGORIES,
    currencies: CURRENCIES,
    describe: (i) => `Holding number ${i + 1} with a longer description`,
  });
  const liabilities = Array.from({ length: 200 }, (_, i) =>
    liability({ name: `Loan ${i + 1}`, currentBalance: 5000 + i, interestRate: 3.5, monthlyPayment: 90, currency: currencyOf(i) }),
  );
  const incomes = Array.from({ length: 200 }, (_, i) =>
    income({ name: `Income ${i + 1}`, amount: 100 + i, frequency: 'MONTHLY', currency: currencyOf(i) }),
  );
  const expenses = Array.from({ length: 200 }, (_, i) =>
    expense({ name: `Expense ${i + 1}`, amount: 50 + i, currency: currencyOf(i) }),
  );
  const owner = portfolio({ philanthropyPercent: 3 });
  const summary = computeSummary(assets, liabilities, incomes, expenses, undefined, 'USD', rates);
  return { portfolio: owner, assets, liabilities, incomes, expenses, summary, exchangeRates: rates };
}

const input = reportInput();

// The calls that put something on a page or set how it looks; whatever the
// writer calls inside one of them is its own work and is not recorded twice.
const DRAWING = [
  'addPage',
  'setPage',
  'setFont',
  'setFontSize',
  'setTextColor',
  'setFillColor',
  'setDrawColor',
  'setLineWidth',
  'text',
  'rect',
  'roundedRect',
  'lines',
] as const;

type Call = [(typeof DRAWING)[number], unknown[]];

let tape: Call[] | undefined;

/** Our report once, through a document that records its drawing calls. */
async function recordTape(): Promise<Call[]> {
  const calls: Call[] = [];
  let depth = 0;
  function record(this: Record<string, (...args: unknown[]) => unknown>): void {
    for (const name of DRAWING) {
      const own = this[name]!;
      this[name] = (...args: unknown[]) => {
        if (depth === 0) calls.push([name, structuredClone(args)]);
        depth += 1;
        try {
          return own.apply(this, args);
        } finally {
          depth -= 1;
        }
      };
    }
  }
  const events = jsPDF.API.events;
  const hook = ['initialized', record];
  events.push(hook);
  try {
    await renderPdfReport(input);
  } finally {
    events.splice(events.indexOf(hook), 1);
  }
  return calls;
}

/** The recorded calls replayed into a fresh document, rendered to bytes. */
function replay(calls: readonly Call[]): Uint8Array {
  const doc = new jsPDF({ orientation: 'portrait', unit: 'mm', format: 'a4', compress: true });
  dropRightToLeftPasses(doc);
  const target = doc as unknown as Record<string, (...args: unknown[]) => unknown>;
  for (const [name, args] of calls) target[name]!(...args);
  return new Uint8Array(doc.output('arraybuffer'));
}

export interface Timed {
  ms: number;
  bytes: number;
}

function timed(run: () => Promise<Uint8Array> | Uint8Array): () => Promise<Timed> {
  return async () => {
    const start = performance.now();
    const bytes = await run();
    return { ms: performance.now() - start, bytes: bytes.byteLength };
  };
}

export const ours = timed(() => renderPdfReport(input));

export const floor = timed(async () => replay((tape ??= await recordTape())));

/** The report's bytes, for checking that a change left them as they were. */
export const reportBytes = (): Promise<Uint8Array> => renderPdfReport(input);

/** Pairs of ours then the floor, after one warm-up run of each, in this page. */
export async function pairs(count: number): Promise<{ ours: Timed[]; floor: Timed[]; calls: number }> {
  await ours();
  await floor();
  const result = { ours: [] as Timed[], floor: [] as Timed[], calls: tape!.length };
  for (let i = 0; i < count; i++) {
    result.ours.push(await ours());
    result.floor.push(await floor());
  }
  return result;
}

