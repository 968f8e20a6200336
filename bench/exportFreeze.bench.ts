// How long the page stays blocked while the PDF report and the slide deck of
// 2,000 assets (with a comparison) are built, against how long the whole build
// takes, which is how long the page froze when nothing yielded; and the deck's
// size. Runs the exports in turn (PDF, deck, PDF, deck...) five times each.
// Run: npx vitest bench --run bench/exportFreeze.bench.ts
// Prints median, minimum and maximum milliseconds of each figure.

import { bench, describe } from 'vitest';

import { asset } from '../ui/shared/analytics/__fixtures__/records';
import { computeSummary } from '../ui/shared/analytics';
import { buildPortfolioMetrics, compareAssets, comparePortfolios } from '../ui/shared/comparison';
import { ASSET_CATEGORIES, type CurrencyCode } from '../ui/shared/domain';
import { buildPdfReportDocument } from '../ui/export/pdfReport';
import { generatePptxPresentation } from '../ui/export/slideDeck';
import { portfolio } from '../ui/export/pdf/__fixtures__/reportFixtures';
import type { ComparisonReportData } from '../ui/export/reportTypes';

const CURRENCIES: CurrencyCode[] = ['USD', 'EUR', 'GBP'];
const rates = { USD: 1, EUR: 0.9, GBP: 0.8 };
const holdings = (count: number, shift: number) =>
  Array.from({ length: count }, (_, i) =>
    asset({
      category: ASSET_CATEGORIES[i % ASSET_CATEGORIES.length]!,
      description: `Holding number ${i + 1} with a longer description`,
      marketValue: 1000 + i + shift,
      currency: CURRENCIES[i % CURRENCIES.length]!,
    }),
  );
const assets = holdings(2000, 0);
const otherAssets = holdings(2000, 7);
const owner = portfolio();
const other = portfolio({ id: '00000000-0000-4000-8000-0000000000bb', name: 'Other' });
const summary = computeSummary(assets, [], [], [], undefined, 'USD', rates);
const otherSummary = computeSummary(otherAssets, [], [], [], undefined, 'USD', rates);
const comparison: ComparisonReportData = {
  result: comparePortfolios(
    buildPortfolioMetrics(owner.id, summary, owner),
    buildPortfolioMetrics(other.id, otherSummary, other),
  ),
  assetDiffs: compareAssets(assets, otherAssets, 'USD', rates),
  comparisonPortfolio: other,
  comparisonSummary: otherSummary,
};

const exports = {
  pdf: async () =>
    (
      await buildPdfReportDocument({
        portfolio: owner,
        assets,
        liabilities: [],
        incomes: [],
        expenses: [],
        summary,
        exchangeRates: rates,
        comparison,
      })
    ).output('arraybuffer').byteLength,
  deck: async () =>
    (
      await generatePptxPresentation(
        { portfolio: owner, assets, liabilities: [], incomes: [], expenses: [], summary },
        { exchangeRates: rates, comparison },
      )
    ).byteLength,
};

/** The whole time of `work` and the longest stretch in it during which a queued task could not run. */
async function blocked(work: () => Promise<number>) {
  let running = true;
  let last = performance.now();
  let longest = 0;
  const turn = (): void => {
    const now = performance.now();
    longest = Math.max(longest, now - last);
    last = now;
    if (running) setTimeout(turn, 0);
  };
  const start = performance.now();
  setTimeout(turn, 0);
  const bytes = await work();
  running = false;
  const end = performance.now();
  return { whole: end - start, longest: Math.max(longest, end - last), bytes };
}

const stats = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  return `median ${sorted[Math.floor(sorted.length / 2)]!.toFixed(0)} (min ${sorted[0]!.toFixed(0)}, max ${sorted.at(-1)!.toFixed(0)})`;
};

const figures: Record<keyof typeof exports, { whole: number[]; longest: number[]; bytes: number }> = {
  pdf: { whole: [], longest: [], bytes: 0 },
  deck: { whole: [], longest: [], bytes: 0 },
};
for (let run = 0; run < 5; run++) {
  for (const name of ['pdf', 'deck'] as const) {
    const result = await blocked(exports[name]);
    figures[name].whole.push(result.whole);
    figures[name].longest.push(result.longest);
    figures[name].bytes = result.bytes;
  }
}
for (const [name, figure] of Object.entries(figures)) {
  const ratio = figure.longest.map((longest, i) => longest / figure.whole[i]!);
  console.log(
    `${name}: longest block ${stats(figure.longest)} ms; whole build ${stats(figure.whole)} ms; ratio ${stats(ratio.map((r) => r * 100))} %; ${(figure.bytes / 1024 / 1024).toFixed(2)} MiB`,
  );
}

describe('exports', () => {
  bench(
    'deck of 2,000 assets with a comparison',
    async () => {
      await exports.deck();
    },
    { iterations: 1 },
  );
});
