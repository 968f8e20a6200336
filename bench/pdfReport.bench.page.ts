// Runs in a page (Chromium, the real window) or in Node for
// pdfReport.bench.mjs: the PDF report of a 2,000-item portfolio from the
// export's start to its bytes, as the program builds it (in a page, in the
// report's worker; in Node, where there are no workers, in the same thread),
// against a floor of the PDF writer alone
// drawing the very same content: the report's drawing calls (texts, fills,
// polygons, fonts, colours, pages), recorded once from our own build and
// replayed into a fresh document set up as the report sets up its own, then
// rendered with the same compression. The floor thus has no layout, no
// measuring of cells and no yields. The same report with Cyrillic names is
// timed against the Latin one of the same round, and where the page draws
// frames, the longest gap between two frames during each report is taken.

import { jsPDF } from 'jspdf';

import { expense, holdings, income, liability, portfolio } from '../ui/shared/analytics/__fixtures__/records';
import { computeSummary } from '../ui/shared/analytics';
import { ASSET_CATEGORIES, type CurrencyCode } from '../ui/shared/domain';
import { prepareReportBuilder, renderPdfReport, type PdfReportInput } from '../ui/export/pdfReport';
import { buildPdfReportDocument } from '../ui/export/pdf/reportDocument';
import { dropRightToLeftPasses } from '../ui/export/pdf/rightToLeftPasses';

const CURRENCIES: CurrencyCode[] = ['USD', 'EUR', 'GBP'];
const rates = { USD: 1, EUR: 0.9, GBP: 0.8 };
const currencyOf = (i: number): CurrencyCode => CURRENCIES[i % CURRENCIES.length]!;

/** Names of the report's items: Latin, or Cyrillic, which embeds a font and runs its text passes. */
export type NameScript = 'latin' | 'cyrillic';

const NAMES: Record<NameScript, { holding: string; loan: string; income: string; expense: string }> = {
  latin: {
    holding: 'Holding number # with a longer description',
    loan: 'Loan #',
    income: 'Income #',
    expense: 'Expense #',
  },
  cyrillic: {
    holding: 'Вклад номер # с более длинным описанием',
    loan: 'Кредит #',
    income: 'Доход #',
    expense: 'Расход #',
  },
};

/** 2,000 items: 1,400 assets in every category, 200 each of liabilities, incomes and expenses. */
export function reportInput(script: NameScript = 'latin'): PdfReportInput {
  const names = NAMES[script];
  const named = (pattern: string, i: number) => pattern.replace('#', String(i + 1));
  const assets = holdings(1400, {
    categories: ASSET_CATEGORIES,
    currencies: CURRENCIES,
    describe: (i) => named(names.holding, i),
  });
  const liabilities = Array.from({ length: 200 }, (_, i) =>
    liability({
      name: named(names.loan, i),
      currentBalance: 5000 + i,
      interestRate: 3.5,
      monthlyPayment: 90,
      currency: currencyOf(i),
    }),
  );
  const incomes = Array.from({ length: 200 }, (_, i) =>
    income({ name: named(names.income, i), amount: 100 + i, frequency: 'MONTHLY', currency: currencyOf(i) }),
  );
  const expenses = Array.from({ length: 200 }, (_, i) =>
    expense({ name: named(names.expense, i), amount: 50 + i, currency: currencyOf(i) }),
  );
  const owner = portfolio({ philanthropyPercent: 3 });
  const summary = computeSummary(assets, liabilities, incomes, expenses, undefined, 'USD', rates);
  return { portfolio: owner, assets, liabilities, incomes, expenses, summary, exchangeRates: rates };
}

const input = reportInput();
const cyrillicInput = reportInput('cyrillic');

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

/** Our report once, in this thread, through a document that records its drawing calls. */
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
    await buildPdfReportDocument(input, () => Promise.resolve());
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
  /** The longest time between two frames meanwhile, where the page draws frames (null elsewhere). */
  longestFrameGap: number | null;
}

/** Watches the frames from now until the returned stop is called, which answers the longest gap between two. */
function watchFrames(): () => number | null {
  if (typeof requestAnimationFrame !== 'function') return () => null;
  let last = performance.now();
  let longest = 0;
  let watching = true;
  const frame = (now: number) => {
    longest = Math.max(longest, now - last);
    last = now;
    if (watching) requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  return () => {
    watching = false;
    return Math.max(longest, performance.now() - last);
  };
}

function timed(run: () => Promise<Uint8Array> | Uint8Array): () => Promise<Timed> {
  return async () => {
    const stop = watchFrames();
    const start = performance.now();
    const bytes = await run();
    const ms = performance.now() - start;
    return { ms, bytes: bytes.byteLength, longestFrameGap: stop() };
  };
}

export const ours = timed(() => renderPdfReport(input));

/** The same report with every item name in Cyrillic: its floor is the Latin report of the same run. */
export const oursCyrillic = timed(() => renderPdfReport(cyrillicInput));

export const floor = timed(async () => replay((tape ??= await recordTape())));

/** The longest gap between two frames over a second of an idle page: the frame floor. */
export async function idleFrameGap(): Promise<number | null> {
  const stop = watchFrames();
  await new Promise((resolve) => setTimeout(resolve, 1000));
  return stop();
}

/** The report's bytes, for checking that a change left them as they were. */
export const reportBytes = (): Promise<Uint8Array> => renderPdfReport(input);

// How long before the first export its worker starts: the program starts it,
// with the portfolio's texts, as the options dialog opens, and the user takes
// at least this to choose.
const OPTIONS_DIALOG_MS = 1000;

/**
 * Rounds of ours, the floor and the Cyrillic report, after one warm-up run
 * of each (the first Cyrillic one, which loads its font, is kept apart), in this page.
 */
export async function pairs(count: number): Promise<{
  ours: Timed[];
  floor: Timed[];
  cyrillic: Timed[];
  firstCyrillic: Timed;
  idleGap: number | null;
  calls: number;
}> {
  prepareReportBuilder(cyrillicInput, cyrillicInput.exchangeRates);
  await new Promise((resolve) => setTimeout(resolve, OPTIONS_DIALOG_MS));
  const firstCyrillic = await oursCyrillic();
  await ours();
  await floor();
  const idleGap = await idleFrameGap();
  const result = {
    ours: [] as Timed[],
    floor: [] as Timed[],
    cyrillic: [] as Timed[],
    firstCyrillic,
    idleGap,
    calls: tape!.length,
  };
  for (let i = 0; i < count; i++) {
    result.ours.push(await ours());
    result.floor.push(await floor());
    result.cyrillic.push(await oursCyrillic());
  }
  return result;
}
