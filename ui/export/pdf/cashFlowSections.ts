// Income and expense sections: the asset-derived flows by category, the
// manually entered items in category tables, and the section's annual total.
// Expenses repeat the income layout with their own texts.

import type { jsPDF } from 'jspdf';

import {
  annualizeAmount,
  calculateAssetExpenses,
  calculateAssetExpensesByCategory,
  calculateAssetIncome,
  calculateAssetIncomeByCategory,
  calculateExpensesByCategoryInCurrency,
  calculateIncomeByCategoryInCurrency,
  convertCurrency,
  type CategoryMap,
  type ConvertedCategoryTotals,
  type ExchangeRateMap,
} from '../../shared/analytics';
import {
  getAssetCategoryLabel,
  getExpenseCategoryLabel,
  getIncomeCategoryLabel,
  type Asset,
  type CurrencyCode,
  type Expense,
  type Income,
} from '../../shared/domain';
import { drawCategoryTables, groupByCategory } from './categoryTables';
import type { ReportContext } from './reportContext';
import {
  ASSET_FLOW_FILL,
  BAR_RIGHT,
  BAR_WIDTH,
  drawExclusionNote,
  drawHeading,
  drawSubtotalBar,
  drawTotalBar,
  ensureRoom,
  LEFT,
  PAGE_TOP,
  RIGHT,
  setFill,
  setFont,
  WHITE,
} from './reportLayout';
import { formatReportCurrency, itemText } from './reportText';

type PeriodicItem = Income | Expense;

interface FlowKind<T extends PeriodicItem> {
  assetByCategory: (assets: readonly Asset[]) => CategoryMap<number>;
  assetTotal: (assets: readonly Asset[]) => number;
  manualByCategoryInCurrency: (
    items: readonly T[],
    base: CurrencyCode,
    rates: ExchangeRateMap,
  ) => ConvertedCategoryTotals;
  categoryLabel: (code: string) => string;
  assetHeading: string;
  assetBarSuffix: string;
  assetSubtotal: string;
  manualHeading: string;
  manualSubtotal: string;
  excludedNote: (count: number) => string;
  totalCaption: string;
}

const INCOME: FlowKind<Income> = {
  assetByCategory: calculateAssetIncomeByCategory,
  assetTotal: calculateAssetIncome,
  manualByCategoryInCurrency: calculateIncomeByCategoryInCurrency,
  categoryLabel: getIncomeCategoryLabel,
  assetHeading: 'Asset Income',
  assetBarSuffix: ' Income (Calculated from Assets)',
  assetSubtotal: 'Subtotal: Asset Income',
  manualHeading: 'Income',
  manualSubtotal: 'Subtotal: Manual Income',
  excludedNote: (count) => `(!) ${count} income item(s) excluded due to missing exchange rates`,
  totalCaption: 'TOTAL ANNUAL INCOME',
};

const EXPENSES: FlowKind<Expense> = {
  assetByCategory: calculateAssetExpensesByCategory,
  assetTotal: calculateAssetExpenses,
  manualByCategoryInCurrency: calculateExpensesByCategoryInCurrency,
  categoryLabel: getExpenseCategoryLabel,
  assetHeading: 'Asset Expenses',
  assetBarSuffix: ' Expenses (Calculated from Assets)',
  assetSubtotal: 'Subtotal: Asset Expenses',
  manualHeading: 'Expenses',
  manualSubtotal: 'Subtotal: Manual Expenses',
  excludedNote: (count) => `(!) ${count} expense item(s) excluded due to missing exchange rates`,
  totalCaption: 'TOTAL ANNUAL EXPENSES',
};

type AssetFlowTexts = Pick<FlowKind<PeriodicItem>, 'assetHeading' | 'assetBarSuffix' | 'assetSubtotal'>;

/** Asset-derived flows, as stored, on their own page; answers the cursor. */
function drawAssetFlows(
  doc: jsPDF,
  byCategory: CategoryMap<number>,
  total: number,
  kind: AssetFlowTexts,
  base: CurrencyCode,
): number {
  doc.addPage();
  drawHeading(doc, PAGE_TOP, kind.assetHeading);
  let y = 30;
  const positive = Object.entries(byCategory)
    .filter(([, sum]) => sum > 0)
    .sort(([, a], [, b]) => b - a);
  for (const [category, sum] of positive) {
    y = ensureRoom(doc, y, 15);
    setFill(doc, ASSET_FLOW_FILL);
    doc.rect(LEFT, y - 3, BAR_WIDTH, 10, 'F');
    setFont(doc, 10, 'italic', WHITE);
    doc.text(`${getAssetCategoryLabel(category)}${kind.assetBarSuffix}`, 25, y + 4);
    doc.text(formatReportCurrency(sum, base), BAR_RIGHT, y + 4, { align: 'right' });
    setFont(doc, 10);
    y += 12;
  }
  return drawSubtotalBar(doc, y, kind.assetSubtotal, formatReportCurrency(total, base)) + 6;
}

interface ManualFlows<T> {
  annualOf: (item: T) => number;
  categoryTotal: (category: string, members: readonly T[]) => number;
  total: number;
  excluded: number;
}

function manualFlows<T extends PeriodicItem>(
  items: readonly T[],
  kind: FlowKind<T>,
  context: ReportContext,
): ManualFlows<T> {
  const { base, rates, withRates } = context;
  const annual = (item: T): number => annualizeAmount(item.amount, item.frequency);
  if (!withRates) {
    const sumAnnual = (members: readonly T[]): number => members.reduce((sum, item) => sum + annual(item), 0);
    return {
      annualOf: annual,
      categoryTotal: (_, members) => sumAnnual(members),
      total: sumAnnual(items),
      excluded: 0,
    };
  }
  const converted = (item: T): number | undefined => convertCurrency(annual(item), item.currency, base, rates);
  const { byCategory } = kind.manualByCategoryInCurrency(items, base, rates);
  return {
    annualOf: (item) => converted(item) ?? annual(item),
    categoryTotal: (category) => (Object.hasOwn(byCategory, category) ? (byCategory[category] ?? 0) : 0),
    total: Object.values(byCategory).reduce((sum, value) => sum + value, 0),
    excluded: items.filter((item) => converted(item) === undefined).length,
  };
}

function drawManualFlows<T extends PeriodicItem>(
  doc: jsPDF,
  y: number,
  items: readonly T[],
  flows: ManualFlows<T>,
  kind: FlowKind<T>,
  base: CurrencyCode,
): number {
  y = ensureRoom(doc, y, 40);
  drawHeading(doc, y, `${kind.manualHeading} (${items.length})`);
  y += 10;
  const groups = groupByCategory(items, kind.categoryLabel, flows.categoryTotal);
  y = drawCategoryTables(doc, y, groups, {
    head: ['Frequency', 'Amount', `Annual (${base})`],
    row: (item) => [
      itemText(item.name),
      item.frequency,
      formatReportCurrency(item.amount, item.currency),
      formatReportCurrency(flows.annualOf(item), base),
    ],
    subtotal: (group) => ['', '', formatReportCurrency(group.total, base)],
    columns: { 2: RIGHT, 3: RIGHT },
  });
  y = drawSubtotalBar(doc, y, kind.manualSubtotal, formatReportCurrency(flows.total, base));
  if (flows.excluded > 0) y = drawExclusionNote(doc, y, kind.excludedNote(flows.excluded));
  return y + 6;
}

function drawFlowSection<T extends PeriodicItem>(
  doc: jsPDF,
  y: number,
  items: readonly T[],
  kind: FlowKind<T>,
  context: ReportContext,
): number {
  const { assets, base } = context;
  const byCategory = kind.assetByCategory(assets);
  const assetTotal = kind.assetTotal(assets);
  if (Object.values(byCategory).some((sum) => sum > 0)) {
    y = drawAssetFlows(doc, byCategory, assetTotal, kind, base);
  }
  let manualTotal = 0;
  if (items.length > 0) {
    const flows = manualFlows(items, kind, context);
    manualTotal = flows.total;
    y = drawManualFlows(doc, y, items, flows, kind, base);
  }
  if (assetTotal > 0 || items.length > 0) {
    y = drawTotalBar(doc, y, kind.totalCaption, formatReportCurrency(assetTotal + manualTotal, base)) + 6;
  }
  return y;
}

export function drawIncomeSections(doc: jsPDF, y: number, context: ReportContext): number {
  return drawFlowSection(doc, y, context.incomes, INCOME, context);
}

export function drawExpenseSections(doc: jsPDF, y: number, context: ReportContext): number {
  return drawFlowSection(doc, y, context.expenses, EXPENSES, context);
}
