// The comparison slides: a title slide, the key metrics side by side, the
// allocation drift and the assets that changed. Values are the two
// summaries', each in its own currency; changes come from the comparison
// result, from the earlier portfolio to the later, in the deck's currency.

import type PptxGenJS from 'pptxgenjs';

import { totalDebtOf, type PortfolioSummary } from '../../shared/analytics';
import { countUnconvertedAssets, missingRateText, type PortfolioComparison } from '../../shared/comparison';
import { getAssetCategoryLabel, type Portfolio } from '../../shared/domain';
import { formatDate, UNREADABLE } from '../../shared/format';
import { comparedSides, type ComparedSide, type ComparisonReportData } from '../reportTypes';
import {
  DECK_COLORS,
  deckLine,
  deckText,
  formatDeckNumber,
  formatDeckPercent,
  headerCell,
  noteRow,
  numberCell,
  percentCell,
  ratioCell,
  sectionRow,
  signColor,
  textCell,
  type DeckCell,
  type DeckRow,
} from './deckCells';
import { addPaginatedTableSlides, addTable } from './deckTables';
import { addOpeningTitle, addSlideTitle } from './deckTitles';

const right = { align: 'right' } as const;

export function addComparisonTitleSlide(presentation: PptxGenJS, earlier: Portfolio, later: Portfolio): void {
  const slide = presentation.addSlide();
  addOpeningTitle(slide, 'Portfolio Comparison');
  const subtitle = `${deckLine(earlier.name)} (${formatDate(earlier.asOfDate)}) vs ${deckLine(later.name)} (${formatDate(later.asOfDate)})`;
  slide.addText(deckText(subtitle), {
    x: 0.5,
    y: 2.6,
    w: 9,
    h: 0.6,
    fontSize: 14,
    color: DECK_COLORS.textPrimary,
    align: 'center',
  });
}

function percentChangeCell(change: number): DeckCell {
  if (Number.isNaN(change)) return numberCell('-');
  return Number.isFinite(change) ? percentCell(change, { color: signColor(change) }) : numberCell('N/A');
}

/** A change without a rate between the two currencies is NaN and reads "-". */
function moneyRow(label: string, earlier: number, later: number, delta: number, percentChange: number): DeckRow {
  return [
    textCell(label),
    numberCell(earlier),
    numberCell(later),
    Number.isNaN(delta) ? numberCell('-') : numberCell(delta, { color: signColor(delta) }),
    percentChangeCell(percentChange),
  ];
}

/** Ratios are fractions; they read as percentages and have no percent change ("N/A" where one does not apply). */
function ratioRow(label: string, current: number | null, other: number | null, delta: number | null): DeckRow {
  return [
    textCell(label),
    ratioCell(current),
    ratioCell(other),
    ratioCell(delta, { color: signColor(delta) }),
    numberCell(''),
  ];
}

/** A value column's head: the portfolio's name, its as-of date and the currency of its figures. */
function sideHead({ portfolio }: ComparedSide): string {
  return `${deckLine(portfolio.name)} (${formatDate(portfolio.asOfDate)}, ${portfolio.baseCurrency || 'USD'})`;
}

export function addKeyMetricsSlides(
  presentation: PptxGenJS,
  current: { portfolio: Portfolio; summary: PortfolioSummary },
  comparison: ComparisonReportData,
): void {
  const [earlier, later] = comparedSides(current, comparison);
  const a = earlier.summary;
  const b = later.summary;
  const r: PortfolioComparison = comparison.result;
  const currency = current.portfolio.baseCurrency || 'USD';
  const body: DeckRow[] = [
    sectionRow('NET WORTH', 5),
    moneyRow('Net Worth', a.netWorth, b.netWorth, r.netWorthDelta, r.netWorthPercentChange),
    moneyRow('Total Assets', a.totalAssets, b.totalAssets, r.totalAssetsDelta, r.totalAssetsPercentChange),
    moneyRow(
      'Total Liabilities',
      totalDebtOf(a),
      totalDebtOf(b),
      r.totalLiabilitiesDelta,
      r.totalLiabilitiesPercentChange,
    ),
    sectionRow('LIQUIDITY', 5),
    moneyRow('Liquid Assets', a.liquidAssets, b.liquidAssets, r.liquidAssetsDelta, r.liquidAssetsPercentChange),
    moneyRow(
      'Illiquid Assets',
      a.illiquidAssets,
      b.illiquidAssets,
      r.illiquidAssetsDelta,
      r.illiquidAssetsPercentChange,
    ),
    ratioRow('Liquidity Ratio', a.liquidityRatio, b.liquidityRatio, r.liquidityRatioDelta),
    sectionRow('CASH FLOW', 5),
    moneyRow('Annual Income', a.totalIncome, b.totalIncome, r.annualIncomeDelta, r.annualIncomePercentChange),
    moneyRow('Annual Expenses', a.totalExpenses, b.totalExpenses, r.annualExpensesDelta, r.annualExpensesPercentChange),
    moneyRow('Net Cash Flow', a.netCashFlow, b.netCashFlow, r.netCashFlowDelta, r.netCashFlowPercentChange),
    sectionRow('LEVERAGE', 5),
    ratioRow('Debt-to-Asset Ratio', a.debtToAssetRatio, b.debtToAssetRatio, r.debtToAssetRatioDelta),
    ratioRow('Debt-to-Equity Ratio', a.debtToEquityRatio, b.debtToEquityRatio, r.debtToEquityRatioDelta),
  ];
  const delta = r.philanthropyPercentDelta;
  if (typeof delta === 'number' && typeof current.portfolio.philanthropyPercent === 'number') {
    body.push(sectionRow('PHILANTHROPY', 5), [
      textCell('Philanthropy %'),
      percentCell(earlier.portfolio.philanthropyPercent ?? 0),
      percentCell(later.portfolio.philanthropyPercent ?? 0),
      percentCell(delta, { color: signColor(delta) }),
      numberCell(''),
    ]);
  }
  if (r.missingRate)
    body.push(noteRow(`Note: ${missingRateText(r.missingRate)}; the changes of amounts are not shown`, 5));
  const header = [
    headerCell('Metric'),
    headerCell(sideHead(earlier), right),
    headerCell(sideHead(later), right),
    headerCell(`Change (${currency})`, right),
    headerCell('% Change', right),
  ];
  addPaginatedTableSlides(presentation, 'Key Metrics Comparison', header, body, [2.2, 1.8, 1.8, 1.8, 1.8], 16);
}

function driftColor(drift: number): string {
  if (drift > 0) return DECK_COLORS.positive;
  if (drift < 0) return DECK_COLORS.negative;
  return DECK_COLORS.textMuted;
}

export function addAllocationChangesSlide(presentation: PptxGenJS, drift: Record<string, number>): void {
  const entries = Object.entries(drift).sort((x, y) => Math.abs(y[1]) - Math.abs(x[1]));
  const rows: DeckRow[] = [
    [headerCell('Category'), headerCell('Change (pp)', right)],
    ...entries.map(([category, change]): DeckRow => [
      textCell(getAssetCategoryLabel(category)),
      numberCell(`${change > 0 ? '+' : ''}${change.toFixed(1)} pp`, { color: driftColor(change) }),
    ]),
  ];
  const slide = presentation.addSlide();
  addSlideTitle(slide, 'Asset Allocation Changes');
  addTable(slide, rows, { x: 0.5, y: 1.0, w: 9, colW: [5, 4] });
}

const STATUS_COLORS: Record<string, string> = {
  ADDED: DECK_COLORS.positive,
  REMOVED: DECK_COLORS.negative,
  CHANGED: DECK_COLORS.gold,
};

/** The rows whose status is not UNCHANGED; values in the deck's currency, from the earlier portfolio to the later. */
export function addAssetChangesSlides(
  presentation: PptxGenJS,
  current: { portfolio: Portfolio; summary: PortfolioSummary },
  comparison: ComparisonReportData,
): void {
  const diffs = comparison.assetDiffs;
  const [earlier, later] = comparedSides(current, comparison);
  const currency = current.portfolio.baseCurrency || 'USD';
  const changed = diffs.filter((diff) => diff.status !== 'UNCHANGED');
  const header = [
    headerCell('Description'),
    headerCell('Category'),
    headerCell('Status'),
    headerCell(`${deckLine(earlier.portfolio.name)} (${currency})`, right),
    headerCell(`${deckLine(later.portfolio.name)} (${currency})`, right),
    headerCell(`Change (${currency})`, right),
    headerCell('% Change', right),
  ];
  const valueCell = (value: number | null) =>
    numberCell(value === null ? '-' : Number.isNaN(value) ? UNREADABLE : value);
  const body = changed.map((diff): DeckRow => {
    const color = signColor(diff.valueDelta);
    const percent = diff.percentChange;
    return [
      textCell(diff.description),
      textCell(getAssetCategoryLabel(diff.category)),
      textCell(diff.status, { bold: true, color: STATUS_COLORS[diff.status] ?? DECK_COLORS.textPrimary }),
      valueCell(diff.oldValue),
      valueCell(diff.newValue),
      numberCell(diff.valueDelta === null ? '-' : formatDeckNumber(diff.valueDelta), { color }),
      numberCell(percent !== null && Number.isFinite(percent) ? formatDeckPercent(percent) : '-', { color }),
    ];
  });
  // The amounts are in the base currency; an asset without a rate has none.
  const unconverted = countUnconvertedAssets(diffs);
  if (unconverted > 0)
    body.push(noteRow(`Note: ${unconverted} asset(s) without amounts due to missing exchange rates`, header.length));
  addPaginatedTableSlides(presentation, 'Asset-Level Changes', header, body, [2.2, 1.2, 1.0, 1.2, 1.2, 1.2, 1.2]);
}

/** Whether the comparison adds the drift slide and the asset-changes slides. */
export function comparisonHas(comparison: ComparisonReportData): { drift: boolean; assetChanges: boolean } {
  return {
    drift: Object.keys(comparison.result.assetAllocationDrift).length > 0,
    assetChanges: comparison.assetDiffs.some((diff) => diff.status !== 'UNCHANGED'),
  };
}
