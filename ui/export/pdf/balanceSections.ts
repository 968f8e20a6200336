// The Assets and Liabilities sections: one table per category, the section's
// total bar and, when some items had no rate, the exclusion note.

import type { jsPDF } from 'jspdf';

import { getAssetValue, getAssetValueInCurrency, getLiabilityValueInCurrency } from '../../shared/analytics';
import { getAssetCategoryLabel, getLiabilityCategoryLabel, type Asset, type Liability } from '../../shared/domain';
import { drawCategoryTables, groupByCategory } from './categoryTables';
import type { ReportContext } from './reportContext';
import { drawExclusionNote, drawHeading, drawTotalBar, RIGHT } from './reportLayout';
import { formatReportCurrency, itemText, sanitizePdfText } from './reportText';

interface Valued<T> {
  item: T;
  /** Converted when a rate allowed it, else as stored: what rows and subtotals show. */
  shown: number;
  /** The converted value, or nothing when it could not be converted. */
  converted: number | undefined;
}

interface SectionTotal {
  total: number;
  excluded: number;
}

// With rates, the total takes only what converted; without, every stored value.
function sectionTotal<T>(values: readonly Valued<T>[], withRates: boolean): SectionTotal {
  let total = 0;
  let excluded = 0;
  for (const value of values) {
    if (!withRates) total += value.shown;
    else if (value.converted === undefined) excluded += 1;
    else total += value.converted;
  }
  return { total, excluded };
}

function valued<T>(item: T, stored: number, convert: () => number | undefined, withRates: boolean): Valued<T> {
  if (!withRates) return { item, shown: stored, converted: undefined };
  const converted = convert();
  return { item, shown: converted ?? stored, converted };
}

const sumShown = <T>(values: readonly Valued<T>[]): number => values.reduce((sum, value) => sum + value.shown, 0);

function typeText(asset: Asset): string {
  const description = sanitizePdfText(asset.assetTypeDescription);
  if (asset.assetType === 'Other' && description) return `Other - ${description}`;
  return sanitizePdfText(asset.assetType) || '-';
}

export function drawAssetsSection(doc: jsPDF, context: ReportContext): number {
  const { assets, base, rates, withRates } = context;
  doc.addPage();
  drawHeading(doc, 20, `Assets (${assets.length})`);
  const values = assets.map((asset) =>
    valued(asset, getAssetValue(asset), () => getAssetValueInCurrency(asset, base, rates), withRates),
  );
  const withCategory = values.map((value) => ({ ...value, category: value.item.category }));
  const groups = groupByCategory(withCategory, getAssetCategoryLabel, (_, members) => sumShown(members));
  let y = drawCategoryTables(doc, 30, groups, {
    head: ['Type', 'Liquidity', 'Value'],
    row: ({ item, shown }) => [
      itemText(item.description),
      typeText(item),
      item.liquidity,
      formatReportCurrency(shown, base),
    ],
    subtotal: (group) => ['', '', formatReportCurrency(group.total, base)],
    columns: { 3: RIGHT },
  });
  const { total, excluded } = sectionTotal(values, withRates);
  y = drawTotalBar(doc, y, 'TOTAL ASSETS', formatReportCurrency(total, base));
  if (excluded > 0) y = drawExclusionNote(doc, y, `(!) ${excluded} asset(s) excluded due to missing exchange rates`);
  return y + 6;
}

function interestText(rate: number | undefined): string {
  return rate ? `${String(rate)}%` : '-';
}

export function drawLiabilitiesSection(doc: jsPDF, context: ReportContext): number {
  const { liabilities, base, rates, withRates } = context;
  doc.addPage();
  drawHeading(doc, 20, `Liabilities (${liabilities.length})`);
  const values = liabilities.map((liability) =>
    valued(
      liability,
      liability.currentBalance || 0,
      () => getLiabilityValueInCurrency(liability, base, rates),
      withRates,
    ),
  );
  const withCategory = values.map((value) => ({ ...value, category: value.item.category }));
  const groups = groupByCategory(withCategory, getLiabilityCategoryLabel, (_, members) => sumShown(members));
  let y = drawCategoryTables(doc, 30, groups, {
    head: ['Balance', 'Rate', 'Monthly Pmt'],
    row: ({ item, shown }) => [
      itemText(item.name),
      formatReportCurrency(shown, base),
      interestText(item.interestRate),
      monthlyPaymentText(item),
    ],
    subtotal: (group) => [formatReportCurrency(group.total, base), '', ''],
    columns: { 1: RIGHT, 2: RIGHT, 3: RIGHT },
  });
  const { total, excluded } = sectionTotal(values, withRates);
  y = drawTotalBar(doc, y, 'TOTAL LIABILITIES', formatReportCurrency(total, base));
  if (excluded > 0)
    y = drawExclusionNote(doc, y, `(!) ${excluded} liability(ies) excluded due to missing exchange rates`);
  return y + 6;
}

// The payment is not converted, so it is shown in the liability's own
// currency: labelling a foreign amount with the report currency would misstate it.
function monthlyPaymentText(liability: Liability): string {
  return liability.monthlyPayment ? formatReportCurrency(liability.monthlyPayment, liability.currency) : '-';
}
