// The slide deck of one portfolio: built in memory, then saved where the user
// chooses. The deck is not encrypted; the pages that start it warn first.

import type { ExchangeRateMap, PortfolioSummary } from '../../shared/analytics';
import type { Asset, Expense, Income, Liability, Portfolio } from '../../shared/domain';
import { formatDate } from '../../shared/format';
import { logger } from '../../shared/logger';
import { toUint8Array } from '../bytes';
import { askSavePath, writeFileBytes } from '../hostFiles';
import type { ComparisonReportData, ExportResult } from '../reportTypes';
import { yieldToPage } from '../yieldToPage';
import {
  addAllocationChangesSlide,
  addAssetChangesSlides,
  addComparisonTitleSlide,
  addKeyMetricsSlides,
  comparisonHas,
} from './comparisonSlides';
import { deckText } from './deckCells';
import { deflateParts } from './deflateDeck';
import { usableRates, type DeckInput } from './deckInput';
import { addAssetSlides, addExpenseSlides, addIncomeSlides, addLiabilitySlides } from './itemSlides';
import { addAllocationSlide, addSummarySlides, addTitleSlide } from './overviewSlides';

export interface PptxExportOptions {
  includeSummary?: boolean;
  includeAllocation?: boolean;
  includeAssets?: boolean;
  includeLiabilities?: boolean;
  includeIncome?: boolean;
  includeExpenses?: boolean;
  exchangeRates?: ExchangeRateMap | null;
  comparison?: ComparisonReportData | null;
}

type SectionSwitches = Required<Pick<PptxExportOptions, 'includeSummary' | 'includeAllocation' | 'includeAssets' | 'includeLiabilities' | 'includeIncome' | 'includeExpenses'>>;

export const DEFAULT_PPTX_OPTIONS: Readonly<SectionSwitches> = {
  includeSummary: true,
  includeAllocation: true,
  includeAssets: true,
  includeLiabilities: true,
  includeIncome: true,
  includeExpenses: true,
};

/** The deck's bytes; rejects when the writer fails. */
export async function generatePptxPresentation(
  portfolio: Portfolio,
  assets: readonly Asset[],
  liabilities: readonly Liability[],
  incomes: readonly Income[],
  expenses: readonly Expense[],
  summary: PortfolioSummary,
  options: PptxExportOptions = {},
): Promise<Uint8Array> {
  // Each given switch overrides its default; one left undefined keeps it.
  const chosen: SectionSwitches = { ...DEFAULT_PPTX_OPTIONS };
  for (const key of Object.keys(DEFAULT_PPTX_OPTIONS) as (keyof SectionSwitches)[]) {
    const given = options[key];
    if (given !== undefined) chosen[key] = given;
  }
  const input: DeckInput = {
    portfolio,
    assets,
    liabilities,
    incomes,
    expenses,
    summary,
    base: portfolio.baseCurrency || 'USD',
    rates: usableRates(options.exchangeRates),
  };

  // The writer is large and only needed here, so it loads on the first export.
  const { default: PptxGenJS } = await import('pptxgenjs');
  const presentation = new PptxGenJS();
  presentation.layout = 'LAYOUT_16x9';
  presentation.author = 'Ridgeward';
  presentation.title = deckText(portfolio.name);

  // Each section is one slice of work; the page gets its turn in between.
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
      addComparisonTitleSlide(presentation, portfolio, comparison.comparisonPortfolio);
      addKeyMetricsSlides(presentation, { portfolio, summary }, comparison);
    });
    if (has.drift) sections.push(() => addAllocationChangesSlide(presentation, comparison.result.assetAllocationDrift));
    if (has.assetChanges) sections.push(() => addAssetChangesSlides(presentation, comparison.assetDiffs));
  }
  for (const addSection of sections) {
    await yieldToPage();
    addSection();
  }

  const written = await presentation.write({ outputType: 'uint8array' });
  if (!(written instanceof Uint8Array) && !(written instanceof ArrayBuffer)) {
    throw new Error('The slide-deck writer produced no bytes');
  }
  return deflateParts(toUint8Array(written), yieldToPage);
}

/** The portfolio's name with every character but A-Z, a-z and 0-9 made "_", then today's medium date. */
export function getPptxFilename(portfolio: Pick<Portfolio, 'name'>, today: Date = new Date()): string {
  return `${portfolio.name.replace(/[^A-Za-z0-9]/g, '_')}_${formatDate(today, 'medium')}.pptx`;
}

export async function exportPowerPoint(
  portfolio: Portfolio,
  assets: readonly Asset[],
  liabilities: readonly Liability[],
  incomes: readonly Income[],
  expenses: readonly Expense[],
  summary: PortfolioSummary,
  exchangeRates: ExchangeRateMap | null | undefined,
  comparison?: ComparisonReportData | null,
): Promise<ExportResult> {
  try {
    const bytes = await generatePptxPresentation(portfolio, assets, liabilities, incomes, expenses, summary, {
      exchangeRates,
      comparison,
    });
    const path = await askSavePath({
      defaultPath: getPptxFilename(portfolio),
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
