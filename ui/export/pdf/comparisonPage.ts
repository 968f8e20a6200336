// The comparison page: the earlier portfolio against the later, metric by
// metric, and the first asset-by-asset differences.

import type { jsPDF } from 'jspdf';

import { totalDebtOf, type PortfolioSummary } from '../../shared/analytics';
import { countUnconvertedAssets, missingRateText } from '../../shared/comparison';
import { getAssetCategoryLabel, type CurrencyCode, type Portfolio } from '../../shared/domain';
import { NOT_APPLICABLE, UNREADABLE } from '../../shared/format';
import { comparedSides, type ComparedSide, type ComparisonReportData } from '../reportTypes';
import type { ReportContext } from './reportContext';
import {
  BOLD,
  drawExclusionNote,
  drawHeading,
  drawTable,
  fitText,
  PAGE_CENTER_X,
  PAGE_TOP,
  PDF_COLORS,
  RIGHT,
  setFont,
  TEXT_WIDTH,
} from './reportLayout';
import {
  formatOneDecimal,
  formatReportCurrency,
  formatReportDate,
  formatReportPercent,
  formatReportRatio,
} from './reportText';

const MAX_ASSET_DIFFS = 30;
const COMPARISON_MARGIN = 15;
/** The Asset Changes heading moves to a new page below this (page height less 60). */
const ASSET_CHANGES_LIMIT = 237;

/** "+12.5%", "-3.0%", or "N/A" for a change from zero. */
function formatPercentChange(percent: number): string {
  if (!Number.isFinite(percent)) return NOT_APPLICABLE;
  return `${percent >= 0 ? '+' : ''}${formatOneDecimal(percent)}%`;
}

/** A change of a ratio (a fraction) in percentage points: 0.025 gives "+2.5pp"; "N/A" where the ratio does not apply. */
function formatPointsChange(delta: number | null): string {
  if (delta === null) return NOT_APPLICABLE;
  return `${delta >= 0 ? '+' : ''}${formatReportPercent(delta).replace('%', 'pp')}`;
}

function metricRows(
  earlier: ComparedSide,
  later: ComparedSide,
  comparison: ComparisonReportData,
  base: CurrencyCode,
): string[][] {
  const { result: r } = comparison;
  const a = earlier.summary;
  const b = later.summary;
  // Each portfolio's own figures in its own currency; the changes in the report's.
  const money =
    (side: ComparedSide) =>
    (amount: number): string =>
      formatReportCurrency(amount, side.portfolio.baseCurrency || base);
  const [first, second] = [money(earlier), money(later)];
  const unconverted = r.missingRate !== undefined;
  const change = (amount: number): string => (unconverted ? '-' : formatReportCurrency(amount, base));
  const percent = (value: number): string => (unconverted ? '-' : formatPercentChange(value));
  const amountRow = (label: string, of: (s: PortfolioSummary) => number, delta: number, pct: number, debt = false) => {
    const shown = (format: (amount: number) => string, summary: PortfolioSummary) =>
      debt ? `(${format(of(summary))})` : format(of(summary));
    return [label, shown(first, a), shown(second, b), change(delta), percent(pct)];
  };
  return [
    amountRow('Net Worth', (s) => s.netWorth, r.netWorthDelta, r.netWorthPercentChange),
    amountRow('Total Assets', (s) => s.totalAssets, r.totalAssetsDelta, r.totalAssetsPercentChange),
    amountRow('Total Liabilities', totalDebtOf, r.totalLiabilitiesDelta, r.totalLiabilitiesPercentChange, true),
    amountRow('Liquid Assets', (s) => s.liquidAssets, r.liquidAssetsDelta, r.liquidAssetsPercentChange),
    [
      'Liquidity Ratio',
      formatReportRatio(a.liquidityRatio),
      formatReportRatio(b.liquidityRatio),
      formatPointsChange(r.liquidityRatioDelta),
      '',
    ],
    amountRow('Annual Income', (s) => s.totalIncome, r.annualIncomeDelta, r.annualIncomePercentChange),
    amountRow('Annual Expenses', (s) => s.totalExpenses, r.annualExpensesDelta, r.annualExpensesPercentChange, true),
    amountRow('Net Cash Flow', (s) => s.netCashFlow, r.netCashFlowDelta, r.netCashFlowPercentChange),
  ];
}

// "<earlier> vs <later>" within the margins: when it is too long, each name
// gets half of the room left beside " vs ".
function comparisonSubtitle(doc: jsPDF, earlierName: string, laterName: string): string {
  const whole = `${earlierName} vs ${laterName}`;
  if (doc.getTextWidth(whole) <= TEXT_WIDTH) return whole;
  const half = (TEXT_WIDTH - doc.getTextWidth(' vs ')) / 2;
  return `${fitText(doc, earlierName, half)} vs ${fitText(doc, laterName, half)}`;
}

/** A value column's head: the portfolio's name and its as-of date. */
const columnHead = (name: string, portfolio: Portfolio): string => `${name} (${formatReportDate(portfolio.asOfDate)})`;

export function drawComparisonPage(doc: jsPDF, context: ReportContext, comparison: ComparisonReportData): number {
  const { portfolio, summary, base, text } = context;
  const [earlier, later] = comparedSides({ portfolio, summary }, comparison);
  const earlierName = text.line(earlier.portfolio.name);
  const laterName = text.line(later.portfolio.name);

  doc.addPage();
  setFont(doc, 16, 'normal', PDF_COLORS.primary);
  doc.text('Portfolio Comparison', PAGE_CENTER_X, PAGE_TOP, { align: 'center' });
  setFont(doc, 11);
  doc.text(comparisonSubtitle(doc, earlierName, laterName), PAGE_CENTER_X, 30, { align: 'center' });

  const heads = [columnHead(earlierName, earlier.portfolio), columnHead(laterName, later.portfolio)];
  let y = drawTable(doc, {
    startY: 42,
    head: ['Metric', ...heads, 'Change', '% Change'],
    body: metricRows(earlier, later, comparison, base),
    headFill: PDF_COLORS.headerBg,
    fontSize: 9,
    margin: COMPARISON_MARGIN,
    columns: { 0: BOLD, 1: RIGHT, 2: RIGHT, 3: RIGHT, 4: RIGHT },
  });
  const missingRate = comparison.result.missingRate;
  if (missingRate)
    y = drawExclusionNote(doc, y + 2, `(!) ${missingRateText(missingRate)}: the changes of amounts are not shown`);
  y += 12;

  if (comparison.assetDiffs.length === 0) return y;
  if (y > ASSET_CHANGES_LIMIT) {
    doc.addPage();
    y = PAGE_TOP;
  }
  drawHeading(doc, y, 'Asset Changes');
  // The amounts are in the report's currency; an asset without a rate has none.
  const money = (value: number | null): string =>
    value === null ? '-' : Number.isNaN(value) ? UNREADABLE : formatReportCurrency(value, base);
  const end = drawTable(doc, {
    startY: y + 8,
    head: ['Asset', 'Category', 'Status', ...heads, 'Change'],
    body: comparison.assetDiffs
      .slice(0, MAX_ASSET_DIFFS)
      .map((diff) => [
        text.item(diff.description),
        getAssetCategoryLabel(diff.category),
        diff.status,
        money(diff.oldValue),
        money(diff.newValue),
        money(diff.valueDelta),
      ]),
    headFill: PDF_COLORS.headerBg,
    fontSize: 8,
    margin: COMPARISON_MARGIN,
    columns: { 3: RIGHT, 4: RIGHT, 5: RIGHT },
  });
  const unconverted = countUnconvertedAssets(comparison.assetDiffs);
  if (unconverted === 0) return end;
  return drawExclusionNote(doc, end + 2, `(!) ${unconverted} asset(s) without amounts due to missing exchange rates`);
}
