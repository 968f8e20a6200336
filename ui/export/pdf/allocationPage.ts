// The allocation page: a pie of the investable assets by category, converted
// into the report currency, with its legend, the investable total and the box
// of use assets.

import type { jsPDF } from 'jspdf';

import {
  assetInBaseCurrency,
  investedAssetsByCategory,
  netWorthPercentInUseAssets,
  type ExchangeRateMap,
} from '../../shared/analytics';
import { AssetCategory, getAssetCategoryLabel, type Asset, type CurrencyCode } from '../../shared/domain';
import { NOT_APPLICABLE } from '../../shared/format';
import { getChartColor } from '../../shared/theme';
import type { ReportContext } from './reportContext';
import {
  drawHeading,
  ensureRoom,
  fitText,
  LEFT,
  PDF_COLORS,
  setFill,
  setFont,
  setStroke,
  USE_ASSET_BOX_BORDER,
  USE_ASSET_BOX_FILL,
  WARNING_COLOR,
  WHITE,
} from './reportLayout';
import {
  formatOneDecimal,
  formatReportCurrency,
  formatReportPercent,
  hexToRgb,
  singleLinePdfText,
  type Rgb,
} from './reportText';

export interface AllocationEntry {
  category: string;
  label: string;
  /** In the report currency. */
  value: number;
  /** Fraction 0 to 1 of the investable total. */
  percentage: number;
  color: Rgb;
}

export interface AllocationEntries {
  entries: AllocationEntry[];
  total: number;
  conversionComplete: boolean;
}

/**
 * Investable assets (all but use assets) by category in the base currency.
 * An asset that cannot be converted, or any foreign asset when there are no
 * rates, is left out and marks the result incomplete.
 */
export function buildAllocationEntries(
  assets: readonly Asset[],
  base: CurrencyCode,
  rates: ExchangeRateMap | null | undefined,
): AllocationEntries {
  const { sums, total, leftOut } = investedAssetsByCategory(assets, base, rates ?? {});
  const entries = sums.map(({ category, value }) => ({
    category,
    label: getAssetCategoryLabel(category),
    value,
    percentage: total === 0 ? 0 : value / total,
    color: hexToRgb(getChartColor(category)),
  }));
  return { entries, total, conversionComplete: leftOut === 0 };
}

const PIE_RADIUS = 35;
const LEGEND_X = 110;
const LEGEND_LABEL_X = 116;
const LEGEND_RIGHT = 200;
const LEGEND_PERCENT_RIGHT = 155;
const LEGEND_GAP = 3;

/**
 * Where the percentages end and how wide a label may be: the percentage
 * column keeps its place unless a label needs more room and the amounts leave
 * it, so "Business Ownership" stands clear of its percentage.
 */
function legendColumns(doc: jsPDF, entries: readonly AllocationEntry[], currency: CurrencyCode) {
  const widest = (texts: string[]): number => Math.max(0, ...texts.map((text) => doc.getTextWidth(text)));
  const labels = widest(entries.map((entry) => singleLinePdfText(entry.label)));
  const percents = widest(entries.map((entry) => formatReportPercent(entry.percentage)));
  const amounts = widest(entries.map((entry) => formatReportCurrency(entry.value, currency)));
  const wanted = LEGEND_LABEL_X + labels + LEGEND_GAP + percents;
  const percentRight = Math.max(LEGEND_PERCENT_RIGHT, Math.min(wanted, LEGEND_RIGHT - amounts - LEGEND_GAP));
  return { percentRight, labelWidth: percentRight - percents - LEGEND_GAP - LEGEND_LABEL_X };
}

// One slice is a closed polygon: the centre, n + 1 points on its arc, and
// back. jsPDF takes the polygon as steps relative to the previous point.
function drawSlice(doc: jsPDF, cx: number, cy: number, start: number, sweep: number, color: Rgb): void {
  const n = Math.max(2, Math.ceil(sweep * 20));
  const steps: Array<[number, number]> = [];
  let [x, y] = [cx, cy];
  for (let i = 0; i <= n; i++) {
    const angle = start + (sweep * i) / n;
    const [nx, ny] = [cx + PIE_RADIUS * Math.cos(angle), cy + PIE_RADIUS * Math.sin(angle)];
    steps.push([nx - x, ny - y]);
    [x, y] = [nx, ny];
  }
  setFill(doc, color);
  setStroke(doc, WHITE);
  doc.setLineWidth(0.5);
  doc.lines(steps, cx, cy, [1, 1], 'FD', true);
}

/**
 * Draws the pie, legend, investable total, use-asset box and the warning;
 * with no entries it draws nothing. Answers the cursor below what it drew.
 */
export function drawAllocationPieChart(
  doc: jsPDF,
  entries: readonly AllocationEntry[],
  startY: number,
  currency: CurrencyCode,
  investableTotal: number,
  useAssetsValue: number,
  useAssetsPercent: number | null,
  netWorth: number,
  conversionComplete: boolean,
): number {
  if (entries.length === 0) return startY;
  let y = startY;
  const cx = 60;
  const cy = y + 40;
  let angle = -Math.PI / 2;
  for (const entry of entries) {
    const sweep = entry.percentage * 2 * Math.PI;
    drawSlice(doc, cx, cy, angle, sweep, entry.color);
    angle += sweep;
  }

  let line = y + 10;
  setFont(doc, 9);
  const columns = legendColumns(doc, entries, currency);
  for (const entry of entries) {
    setFill(doc, entry.color);
    doc.roundedRect(LEGEND_X, line - 2, 4, 4, 1, 1, 'F');
    setFont(doc, 9);
    doc.text(fitText(doc, singleLinePdfText(entry.label), columns.labelWidth), LEGEND_LABEL_X, line + 1);
    doc.text(formatReportPercent(entry.percentage), columns.percentRight, line + 1, { align: 'right' });
    doc.text(formatReportCurrency(entry.value, currency), LEGEND_RIGHT, line + 1, { align: 'right' });
    line += 6;
  }
  y = Math.max(y + 85, line + 5);

  setFont(doc, 10, 'bold');
  doc.text('Investable Assets', 116, y);
  doc.text(formatReportCurrency(investableTotal, currency), LEGEND_RIGHT, y, { align: 'right' });
  setFont(doc, 10);
  y += 10;

  if (useAssetsValue > 0) {
    y = ensureRoom(doc, y, 18);
    setFill(doc, USE_ASSET_BOX_FILL);
    setStroke(doc, USE_ASSET_BOX_BORDER);
    doc.setLineWidth(0.2);
    doc.roundedRect(LEFT, y, 170, 18, 2, 2, 'FD');
    setFont(doc, 8, 'normal', PDF_COLORS.gray);
    doc.text('USE ASSETS (% OF NET WORTH)', 25, y + 6);
    setFont(doc, 12, 'bold');
    doc.text(useAssetsPercent === null ? NOT_APPLICABLE : `${formatOneDecimal(useAssetsPercent)}%`, 25, y + 14);
    setFont(doc, 10, 'bold');
    doc.text(formatReportCurrency(useAssetsValue, currency), 185, y + 7, { align: 'right' });
    setFont(doc, 8, 'normal', PDF_COLORS.gray);
    doc.text(`of ${formatReportCurrency(netWorth, currency)} net worth`, 185, y + 14, { align: 'right' });
    y += 24;
  }

  if (!conversionComplete) {
    y = ensureRoom(doc, y, 5);
    setFont(doc, 9, 'normal', WARNING_COLOR);
    doc.text('(!) Some assets excluded due to missing exchange rates', LEFT, y + 5);
    y += 12;
  }
  setFont(doc, 10);
  return y + 10;
}

/** The allocation page, always present; answers the cursor below it. */
export function drawAllocationPage(doc: jsPDF, { assets, base, rates, summary }: ReportContext): number {
  doc.addPage();
  drawHeading(doc, 20, 'Asset Allocation');
  const { entries, total, conversionComplete } = buildAllocationEntries(assets, base, rates);
  // The use assets are the summary's (its rule leaves out, and warns of, what it cannot convert); their share is of net worth.
  const useAssetsComplete = assets.every(
    (asset) => asset.category !== AssetCategory.USE_ASSETS || assetInBaseCurrency(asset, base, rates) !== undefined,
  );
  return drawAllocationPieChart(
    doc,
    entries,
    28,
    base,
    total,
    summary.useAssetsValue,
    netWorthPercentInUseAssets(summary),
    summary.netWorth,
    conversionComplete && useAssetsComplete,
  );
}
