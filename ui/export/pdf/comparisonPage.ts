// The comparison page: the current portfolio (A) against the chosen one (B),
// metric by metric, and the first asset-by-asset differences.

import type { jsPDF } from 'jspdf';

import { totalDebtOf } from '../../shared/analytics';
import { countUnconvertedAssets } from '../../shared/comparison';
import { getAssetCategoryLabel, type CurrencyCode } from '../../shared/domain';
import { NOT_APPLICABLE } from '../../shared/format';
import type { ComparisonReportData } from '../reportTypes';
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
  formatReportPercent,
  formatReportRatio,
} from './reportText';

const MAX_ASSET_DIFFS = 30;
const COMPARISON_MARGIN = 15;
/** The Asset Changes heading moves to a new page below this (page height less 60). */
const ASSET_CHANGES_LIMIT = 237;

/** "+12.5%", "-3.0%", or "N/A" for a change from zero. */
export function formatPercentChange(percent: number): string {
  if (!Number.isFinite(percent)) return NOT_APPLICABLE;
  return `${percent >= 0 ? '+' : ''}${formatOneDecimal(percent)}%`;
}

/** A change of a ratio (a fraction) in percentage points: 0.025 gives "+2.5pp"; "N/A" where the ratio does not apply. */
export function formatPointsChange(delta: number | null): string {
  if (delta === null) return NOT_APPLICABLE;
  return `${delta >= 0 ? '+' : ''}${formatReportPercent(delta).replace('%', 'pp')}`;
}

function metricRows(
  context: ReportContext,
  comparison: ComparisonReportData,
  comparisonBase: CurrencyCode,
): string[][] {
  const { summary: a, base } = context;
  const { result: r, comparisonSummary: b } = comparison;
  const current = (amount: number): string => formatReportCurrency(amount, base);
  const other = (amount: number): string => formatReportCurrency(amount, comparisonBase);
  const change = current;
  return [
    [
      'Net Worth',
      current(a.netWorth),
      other(b.netWorth),
      change(r.netWorthDelta),
      formatPercentChange(r.netWorthPercentChange),
    ],
    [
      'Total Assets',
      current(a.totalAssets),
      other(b.totalAssets),
      change(r.totalAssetsDelta),
      formatPercentChange(r.totalAssetsPercentChange),
    ],
    [
      'Total Liabilities',
      `(${current(totalDebtOf(a))})`,
      `(${other(totalDebtOf(b))})`,
      change(r.totalLiabilitiesDelta),
      formatPercentChange(r.totalLiabilitiesPercentChange),
    ],
    [
      'Liquid Assets',
      current(a.liquidAssets),
      other(b.liquidAssets),
      change(r.liquidAssetsDelta),
      formatPercentChange(r.liquidAssetsPercentChange),
    ],
    [
      'Liquidity Ratio',
      formatReportRatio(a.liquidityRatio),
      formatReportRatio(b.liquidityRatio),
      formatPointsChange(r.liquidityRatioDelta),
      '',
    ],
    [
      'Annual Income',
      current(a.totalIncome),
      other(b.totalIncome),
      change(r.annualIncomeDelta),
      formatPercentChange(r.annualIncomePercentChange),
    ],
    [
      'Annual Expenses',
      `(${current(a.totalExpenses)})`,
      `(${other(b.totalExpenses)})`,
      change(r.annualExpensesDelta),
      formatPercentChange(r.annualExpensesPercentChange),
    ],
    [
      'Net Cash Flow',
      current(a.netCashFlow),
      other(b.netCashFlow),
      change(r.netCashFlowDelta),
      formatPercentChange(r.netCashFlowPercentChange),
    ],
  ];
}

// "<current> vs <other>" within the margins: when it is too long, each name
// gets half of the room left beside " vs ".
function comparisonSubtitle(doc: jsPDF, currentName: string, otherName: string): string {
  const whole = `${currentName} vs ${otherName}`;
  if (doc.getTextWidth(whole) <= TEXT_WIDTH) return whole;
  const half = (TEXT_WIDTH - doc.getTextWidth(' vs ')) / 2;
  return `${fitText(doc, currentName, half)} vs ${fitText(doc, otherName, half)}`;
}

export function drawComparisonPage(doc: jsPDF, context: ReportContext, comparison: ComparisonReportData): number {
  const { portfolio, base, text } = context;
  const currentName = text.line(portfolio.name);
  const otherName = text.line(comparison.comparisonPortfolio.name);
  const comparisonBase = comparison.comparisonPortfolio.baseCurrency || base;

  doc.addPage();
  setFont(doc, 16, 'normal', PDF_COLORS.primary);
  doc.text('Portfolio Comparison', PAGE_CENTER_X, PAGE_TOP, { align: 'center' });
  setFont(doc, 11);
  doc.text(comparisonSubtitle(doc, currentName, otherName), PAGE_CENTER_X, 30, { align: 'center' });

  let y = drawTable(doc, {
    startY: 42,
    head: ['Metric', currentName, otherName, 'Change', '% Change'],
    body: metricRows(context, comparison, comparisonBase),
    headFill: PDF_COLORS.headerBg,
    fontSize: 9,
    margin: COMPARISON_MARGIN,
    columns: { 0: BOLD, 1: RIGHT, 2: RIGHT, 3: RIGHT, 4: RIGHT },
  });
  y += 12;

  if (comparison.assetDiffs.length === 0) return y;
  if (y > ASSET_CHANGES_LIMIT) {
    doc.addPage();
    y = PAGE_TOP;
  }
  drawHeading(doc, y, 'Asset Changes');
  // The amounts are in the report's currency; an asset without a rate has none.
  const money = (value: number | null): string => (value === null ? '-' : formatReportCurrency(value, base));
  const end = drawTable(doc, {
    startY: y + 8,
    head: ['Asset', 'Category', 'Status', 'Base', 'Comparison', 'Change'],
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
