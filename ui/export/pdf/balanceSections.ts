// The Assets and Liabilities sections: one table per category, the section's
// total bar and, when some items had no rate, the exclusion note.

import type { jsPDF } from 'jspdf';

import { assetInBaseCurrency, getAssetValue, liabilityInBaseCurrency } from '../../shared/analytics';
import {
  getAssetCategoryLabel,
  getLiabilityCategoryLabel,
  getLiquidityLabel,
  type Asset,
  type Liability,
} from '../../shared/domain';
import { drawCategoryTables, groupByCategory, type CategoryGroup } from './categoryTables';
import type { ReportContext } from './reportContext';
import { drawExclusionNote, drawHeading, drawTotalBar, RIGHT } from './reportLayout';
import { formatReportCurrency, type ReportText } from './reportText';

/**
 * One item by the summary's rule: its amount in the base currency, or, when
 * it cannot be converted, nothing, and then it is shown in its own currency
 * and left out of every subtotal and total, as the summary leaves it out.
 */
interface Valued<T> {
  item: T;
  category: string;
  inBase: number | undefined;
  /** The row's amount text. */
  shown: string;
}

function valued<T extends { category: string; currency?: string }>(
  item: T,
  stored: number,
  inBase: number | undefined,
  base: string,
): Valued<T> {
  const shown =
    inBase === undefined ? formatReportCurrency(stored, item.currency || base) : formatReportCurrency(inBase, base);
  return { item, category: item.category, inBase, shown };
}

const sumInBase = <T>(values: readonly Valued<T>[]): number =>
  values.reduce((sum, value) => sum + (value.inBase ?? 0), 0);
const leftOut = <T>(values: readonly Valued<T>[]): number =>
  values.filter((value) => value.inBase === undefined).length;
/** A category none of whose items converted has no subtotal: "$0" would read as a figure. */
const subtotalText = <T>(group: CategoryGroup<Valued<T>>, base: string): string =>
  group.items.some((value) => value.inBase !== undefined) ? formatReportCurrency(group.total, base) : '-';

function typeText(asset: Asset, text: ReportText): string {
  const description = text.plain(asset.assetTypeDescription);
  if (asset.assetType === 'Other' && description) return `Other - ${description}`;
  return text.plain(asset.assetType) || '-';
}

export async function drawAssetsSection(doc: jsPDF, context: ReportContext): Promise<number> {
  const { assets, base, rates, text, pause } = context;
  doc.addPage();
  drawHeading(doc, 20, `Assets (${assets.length})`);
  const values = assets.map((asset) => {
    const inBase = assetInBaseCurrency(asset, base, rates);
    return valued(asset, getAssetValue(asset), inBase && getAssetValue(inBase), base);
  });
  const groups = groupByCategory(values, getAssetCategoryLabel, (_, members) => sumInBase(members));
  let y = await drawCategoryTables(
    doc,
    30,
    groups,
    {
      head: ['Type', 'Liquidity', 'Value'],
      row: ({ item, shown }) => [
        text.item(item.description),
        typeText(item, text),
        getLiquidityLabel(item.liquidity),
        shown,
      ],
      subtotal: (group) => ['', '', subtotalText(group, base)],
      columns: { 3: RIGHT },
    },
    pause,
  );
  y = drawTotalBar(doc, y, 'TOTAL ASSETS', formatReportCurrency(sumInBase(values), base));
  const excluded = leftOut(values);
  if (excluded > 0) y = drawExclusionNote(doc, y, `(!) ${excluded} asset(s) excluded due to missing exchange rates`);
  return y + 6;
}

function interestText(rate: number | undefined): string {
  return rate ? `${String(rate)}%` : '-';
}

export async function drawLiabilitiesSection(doc: jsPDF, context: ReportContext): Promise<number> {
  const { liabilities, base, rates, text, pause } = context;
  doc.addPage();
  drawHeading(doc, 20, `Liabilities (${liabilities.length})`);
  const values = liabilities.map((liability) =>
    valued(
      liability,
      liability.currentBalance || 0,
      liabilityInBaseCurrency(liability, base, rates)?.currentBalance,
      base,
    ),
  );
  const groups = groupByCategory(values, getLiabilityCategoryLabel, (_, members) => sumInBase(members));
  let y = await drawCategoryTables(
    doc,
    30,
    groups,
    {
      head: ['Balance', 'Rate', 'Monthly Pmt'],
      row: ({ item, shown }) => [
        text.item(item.name),
        shown,
        interestText(item.interestRate),
        monthlyPaymentText(item),
      ],
      subtotal: (group) => [subtotalText(group, base), '', ''],
      columns: { 1: RIGHT, 2: RIGHT, 3: RIGHT },
    },
    pause,
  );
  y = drawTotalBar(doc, y, 'TOTAL LIABILITIES', formatReportCurrency(sumInBase(values), base));
  const excluded = leftOut(values);
  if (excluded > 0)
    y = drawExclusionNote(doc, y, `(!) ${excluded} liability(ies) excluded due to missing exchange rates`);
  return y + 6;
}

// The payment is not converted, so it is shown in the liability's own
// currency: labelling a foreign amount with the report currency would misstate it.
function monthlyPaymentText(liability: Liability): string {
  return liability.monthlyPayment ? formatReportCurrency(liability.monthlyPayment, liability.currency) : '-';
}
