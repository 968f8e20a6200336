// The deck's bytes from what the export hands over, in whichever thread
// runs it: the page builds it in a worker (deckWorker.ts), and in this thread
// only where there are no workers.

import PptxGenJS from 'pptxgenjs';

import { comparedSides, type ReportSource } from '../reportTypes';
import {
  addAllocationChangesSlide,
  addAssetChangesSlides,
  addComparisonTitleSlide,
  addKeyMetricsSlides,
  comparisonHas,
} from './comparisonSlides';
import { deckPartsOf, takeDeckParts } from './deckArchive';
import { deckText } from './deckCells';
import { buildingDeck } from './deckTableMarks';
import { usableRates, type DeckInput } from './deckInput';
import { DEFAULT_PPTX_OPTIONS, type PptxExportOptions, type SectionSwitches } from './deckOptions';
import { packDeck } from './deflateDeck';
import { addAssetSlides, addExpenseSlides, addIncomeSlides, addLiabilitySlides } from './itemSlides';
import { addAllocationSlide, addSummarySlides, addTitleSlide } from './overviewSlides';

/** One deck to build: the portfolio, its four lists, its summary and the export's options. */
export interface DeckRequest extends ReportSource {
  options: PptxExportOptions;
}

/**
 * The deck's bytes; rejects when the writer fails. `pause` runs between the
 * sections: a turn for the page when it runs in the page's own thread.
 */
export function buildDeck(request: DeckRequest, pause: () => Promise<void>): Promise<Uint8Array> {
  return buildingDeck(() => build(request, pause));
}

async function build(request: DeckRequest, pause: () => Promise<void>): Promise<Uint8Array> {
  const { options, ...source } = request;
  const { portfolio, assets, liabilities, incomes, expenses, summary } = source;
  // Each given switch overrides its default; one left undefined keeps it.
  const chosen: SectionSwitches = { ...DEFAULT_PPTX_OPTIONS };
  for (const key of Object.keys(DEFAULT_PPTX_OPTIONS) as (keyof SectionSwitches)[]) {
    const given = options[key];
    if (given !== undefined) chosen[key] = given;
  }
  const input: DeckInput = {
    ...source,
    base: portfolio.baseCurrency || 'USD',
    rates: usableRates(options.exchangeRates),
  };

  takeDeckParts();
  const presentation = new PptxGenJS();
  presentation.layout = 'LAYOUT_16x9';
  presentation.author = 'Ridgeward';
  presentation.title = deckText(portfolio.name);

  const sections: Array<() => void> = [() => addTitleSlide(presentation, input)];
  if (chosen.includeSummary) sections.push(() => addSummarySlides(presentation, input));
  if (chosen.includeAllocation && assets.length > 0) sections.push(() => addAllocationSlide(presentation, input));
  if (chosen.includeAssets && assets.length > 0) sections.push(() => addAssetSlides(presentation, input));
  if (chosen.includeLiabilities && (liabilities.length > 0 || summary.totalAssociatedDebt > 0)) {
    sections.push(() => addLiabilitySlides(presentation, input));
  }
  if (chosen.includeIncome && incomes.length > 0) sections.push(() => addIncomeSlides(presentation, input));
  if (chosen.includeExpenses && expenses.length > 0) sections.push(() => addExpenseSlides(presentation, input));

  const comparison = options.comparison;
  if (comparison) {
    const has = comparisonHas(comparison);
    sections.push(() => {
      const [earlier, later] = comparedSides({ portfolio, summary }, comparison);
      addComparisonTitleSlide(presentation, earlier.portfolio, later.portfolio);
      addKeyMetricsSlides(presentation, { portfolio, summary }, comparison);
    });
    if (has.drift) sections.push(() => addAllocationChangesSlide(presentation, comparison.result.assetAllocationDrift));
    if (has.assetChanges) sections.push(() => addAssetChangesSlides(presentation, { portfolio, summary }, comparison));
  }
  for (const addSection of sections) {
    await pause();
    addSection();
  }

  const parts = deckPartsOf(await presentation.write({ outputType: 'uint8array' }));
  await pause();
  return await packDeck(parts);
}
