// Income and expense sections: the asset-derived flows by category, the
// manually entered items in category tables, and the section's annual total.
// Expenses repeat the income layout with their own texts.

import type { jsPDF } from 'jspdf';

import {
  annualizeAmount,
  assetInBaseCurrency,
  calculateAssetExpenses,
  calculateAssetExpensesByCategory,
  calculateAssetIncome,
  calculateAssetIncomeByCategory,
  periodicInBaseCurrency,
  type CategoryMap,
} from '../../shared/analytics';
import {
  getAssetCategoryLabel,
  getExpenseCategoryLabel,
  getFrequencyLabel,
  getIncomeCategoryLabel,
  type Asset,
  type CurrencyCode,
  type Expense,
  type Income,
} from '../../shared/domain';
import { drawCategoryTables, groupByCategory, type CategoryGroup } from './categoryTables';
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
import { formatReportCurrency } from './reportText';

type PeriodicItem = Income | Expense;

interface FlowKind {
  assetByCategory: (assets: readonly Asset[]) => CategoryMap<number>;
  assetTotal: (assets: readonly Asset[]) => number;
  categoryLabel: (code: string) => string;
  assetHeading: string;
  assetBarSuffix: string;
  assetSubtotal: string;
  manualHeading: string;
  manualSubtotal: string;
  excludedNote: (count: number) => string;
  totalCaption: string;
}

const INCOME: FlowKind = {
  assetByCategory: calculateAssetIncomeByCategory,
  assetTotal: calculateAssetIncome,
  categoryLabel: getIncomeCategoryLabel,
  assetHeading: 'Asset Income',
  assetBarSuffix: ' Income (Calculated from Assets)',
  assetSubtotal: 'Subtotal: Asset Income',
  manualHeading: 'Income',
  manualSubtotal: 'Subtotal: Manual Income',
  excludedNote: (count) => `(!) ${count} income item(s) excluded due to missing exchange rates`,
  totalCaption: 'TOTAL ANNUAL INCOME',
};

const EXPENSES: FlowKind = {
  assetByCategory: calculateAssetExpensesByCategory,
  assetTotal: calculateAssetExpenses,
  categoryLabel: getExpenseCategoryLabel,
  assetHeading: 'Asset Expenses',
  assetBarSuffix: ' Expenses (Calculated from Assets)',
  assetSubtotal: 'Subtotal: Asset Expenses',
  manualHeading: 'Expenses',
  manualSubtotal: 'Subtotal: Manual Expenses',
  excludedNote: (count) => `(!) ${count} expense item(s) excluded due to missing exchange rates`,
  totalCaption: 'TOTAL ANNUAL EXPENSES',
};

type AssetFlowTexts = Pick<FlowKind, 'assetHeading' | 'assetBarSuffix' | 'assetSubtotal'>;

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
  /** The row's amount text: in the base currency, or as stored in its own when it cannot be converted. */
  annualText: (item: T) => string;
  categoryTotal: (category: string, members: readonly T[]) => number;
  /** No figure for a category none of whose items converted. */
  subtotalText: (group: CategoryGroup<T>) => string;
  total: number;
  excluded: number;
}

// By the summary's rule: an item that cannot be converted is shown as stored
// and left out of the subtotals and totals, so they agree with the first page.
function manualFlows<T extends PeriodicItem>(items: readonly T[], context: ReportContext): ManualFlows<T> {
  const { base, rates } = context;
  const inBase = new Map<T, number | undefined>();
  for (const item of items) {
    const converted = periodicInBaseCurrency(item, base, rates);
    inBase.set(item, converted && annualizeAmount(converted.amount, converted.frequency));
  }
  const sumInBase = (members: readonly T[]): number => members.reduce((sum, item) => sum + (inBase.get(item) ?? 0), 0);
  return {
    annualText: (item) => {
      const annual = inBase.get(item);
      if (annual !== undefined) return formatReportCurrency(annual, base);
      return formatReportCurrency(annualizeAmount(item.amount, item.frequency), item.currency || base);
    },
    categoryTotal: (_, members) => sumInBase(members),
    subtotalText: (group) =>
      group.items.some((item) => inBase.get(item) !== undefined) ? formatReportCurrency(group.total, base) : '-',
    total: sumInBase(items),
    excluded: items.filter((item) => inBase.get(item) === undefined).length,
  };
}

async function drawManualFlows<T extends PeriodicItem>(
  doc: jsPDF,
  y: number,
  items: readonly T[],
  flows: ManualFlows<T>,
  kind: FlowKind,
  { base, text, pause }: ReportContext,
): Promise<number> {
  y = ensureRoom(doc, y, 40);
  drawHeading(doc, y, `${kind.manualHeading} (${items.length})`);
  y += 10;
  const groups = groupByCategory(items, kind.categoryLabel, flows.categoryTotal);
  y = await drawCategoryTables(
    doc,
    y,
    groups,
    {
      head: ['Frequency', 'Amount', `Annual (${base})`],
      row: (item) => [
        text.item(item.name),
        getFrequencyLabel(item.frequency),
        formatReportCurrency(item.amount, item.currency),
        flows.annualText(item),
      ],
      subtotal: (group) => ['', '', flows.subtotalText(group)],
      columns: { 2: RIGHT, 3: RIGHT },
    },
    pause,
  );
  y = drawSubtotalBar(doc, y, kind.manualSubtotal, formatReportCurrency(flows.total, base));
  if (flows.excluded > 0) y = drawExclusionNote(doc, y, kind.excludedNote(flows.excluded));
  return y + 6;
}

async function drawFlowSection<T extends PeriodicItem>(
  doc: jsPDF,
  y: number,
  items: readonly T[],
  kind: FlowKind,
  context: ReportContext,
): Promise<number> {
  const { base, rates } = context;
  // Asset flows as the summary counts them: of the assets it could convert.
  const assets = context.assets.flatMap((asset) => assetInBaseCurrency(asset, base, rates) ?? []);
  const byCategory = kind.assetByCategory(assets);
  const assetTotal = kind.assetTotal(assets);
  if (Object.values(byCategory).some((sum) => sum > 0)) {
    await context.pause();
    y = drawAssetFlows(doc, byCategory, assetTotal, kind, base);
  }
  let manualTotal = 0;
  if (items.length > 0) {
    const flows = manualFlows(items, context);
    manualTotal = flows.total;
    y = await drawManualFlows(doc, y, items, flows, kind, context);
  }
  if (assetTotal > 0 || items.length > 0) {
    y = drawTotalBar(doc, y, kind.totalCaption, formatReportCurrency(assetTotal + manualTotal, base)) + 6;
  }
  return y;
}

export function drawIncomeSections(doc: jsPDF, y: number, context: ReportContext): Promise<number> {
  return drawFlowSection(doc, y, context.incomes, INCOME, context);
}

export function drawExpenseSections(doc: jsPDF, y: number, context: ReportContext): Promise<number> {
  return drawFlowSection(doc, y, context.expenses, EXPENSES, context);
}
