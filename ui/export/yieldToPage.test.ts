import PptxGenJS from 'pptxgenjs';
import { describe, expect, it, vi } from 'vitest';

import { computeSummary } from '../shared/analytics';
import { asset, expense, income, liability, portfolio } from './pdf/__fixtures__/reportFixtures';
import { buildPdfReportDocument } from './pdfReport';
import { generatePptxPresentation } from './slideDeck';

const assets = (['CASH', 'STOCKS', 'REAL_ESTATE'] as const).map((category, i) =>
  asset({ category, description: `Holding ${i}`, marketValue: 1000 * (i + 1) }),
);
const liabilities = [liability({ currentBalance: 500 })];
const incomes = [income({ name: 'Salary', amount: 100 })];
const expenses = [expense({ name: 'Rent', amount: 50 })];
const summary = computeSummary(assets, liabilities, incomes, expenses);
const owner = portfolio();

/** How many turns a task queued on the page got while `work` ran, or until `until` says stop. */
async function pageTurnsDuring(work: () => Promise<unknown>, until: { stopped?: boolean } = {}): Promise<number> {
  let turns = 0;
  let running = true;
  const turn = (): void => {
    if (!running || until.stopped) return;
    turns += 1;
    setTimeout(turn, 0);
  };
  setTimeout(turn, 0);
  await work();
  running = false;
  return turns;
}

describe('long exports', () => {
  // Regression: a report of thousands of items froze the page until it was written.
  it('the PDF report lets the page run between its sections', async () => {
    const build = () =>
      buildPdfReportDocument({ portfolio: owner, assets, liabilities, incomes, expenses, summary, exchangeRates: {} });
    expect(await pageTurnsDuring(build)).toBeGreaterThanOrEqual(6);
  });

  it('the slide deck lets the page run between its sections, before the writer packs it', async () => {
    // The writer's own packing yields; only the turns while slides are laid out count here.
    const laidOut: { stopped?: boolean } = {};
    const write = PptxGenJS.prototype.write;
    const spy = vi.spyOn(PptxGenJS.prototype, 'write').mockImplementation(function (this: PptxGenJS, ...args) {
      laidOut.stopped = true;
      return write.apply(this, args);
    });
    try {
      const build = () =>
        generatePptxPresentation({ portfolio: owner, assets, liabilities, incomes, expenses, summary });
      expect(await pageTurnsDuring(build, laidOut)).toBeGreaterThanOrEqual(6);
    } finally {
      spy.mockRestore();
    }
  });
});
