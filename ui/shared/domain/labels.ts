import { AssetCategory, AssetCategoryInfo, CategoryInfoEntry, LiquidityTypeLabels } from './asset';
import {
  ExpenseCategory,
  ExpenseCategoryInfo,
  IncomeCategory,
  ExpenseFrequencyLabels,
  IncomeCategoryInfo,
  IncomeFrequencyLabels,
  InterestTypeLabels,
  LiabilityCategory,
  LiabilityCategoryInfo,
} from './records';
import { lookup } from './table';

/** One entry of a category choice list. */
export interface CategoryOption<C extends string = string> {
  value: C;
  label: string;
  description: string;
}

type InfoTable = Readonly<Record<string, CategoryInfoEntry>>;

// Unknown codes (older rows, package files) show as themselves with no hint.
function labelOf(table: InfoTable, code: string): string {
  return lookup(table, code)?.label ?? code;
}

function descriptionOf(table: InfoTable, code: string): string {
  return lookup(table, code)?.description ?? '';
}

function optionsOf<C extends string>(table: InfoTable, codes: readonly C[]): CategoryOption<C>[] {
  return codes.map((value) => ({ value, label: labelOf(table, value), description: descriptionOf(table, value) }));
}

export const getAssetCategoryLabel = (code: string): string => labelOf(AssetCategoryInfo, code);
export const getLiabilityCategoryLabel = (code: string): string => labelOf(LiabilityCategoryInfo, code);
export const getIncomeCategoryLabel = (code: string): string => labelOf(IncomeCategoryInfo, code);
export const getExpenseCategoryLabel = (code: string): string => labelOf(ExpenseCategoryInfo, code);

export const getAssetCategoryDescription = (code: string): string => descriptionOf(AssetCategoryInfo, code);
export const getLiabilityCategoryDescription = (code: string): string => descriptionOf(LiabilityCategoryInfo, code);
export const getIncomeCategoryDescription = (code: string): string => descriptionOf(IncomeCategoryInfo, code);
export const getExpenseCategoryDescription = (code: string): string => descriptionOf(ExpenseCategoryInfo, code);

// The texts of the other coded fields, as the dialogs and grids show them;
// an unknown code shows as itself.
export const getLiquidityLabel = (code: string): string => lookup(LiquidityTypeLabels, code) ?? code;
export const getInterestTypeLabel = (code: string): string => lookup(InterestTypeLabels, code) ?? code;
export const getFrequencyLabel = (code: string): string =>
  lookup(IncomeFrequencyLabels, code) ?? lookup(ExpenseFrequencyLabels, code) ?? code;

export function getAssetCategoryOptions(): CategoryOption<AssetCategory>[] {
  return optionsOf(AssetCategoryInfo, Object.values(AssetCategory));
}

export function getLiabilityCategoryOptions(): CategoryOption<LiabilityCategory>[] {
  return optionsOf(LiabilityCategoryInfo, Object.values(LiabilityCategory));
}

export function getIncomeCategoryOptions(): CategoryOption<IncomeCategory>[] {
  return optionsOf(IncomeCategoryInfo, Object.values(IncomeCategory));
}

/** Sorted by label in en-US order, with OTHER always last. */
export function getExpenseCategoryOptions(): CategoryOption<ExpenseCategory>[] {
  return optionsOf(ExpenseCategoryInfo, Object.values(ExpenseCategory)).sort((a, b) => {
    if (a.value === ExpenseCategory.OTHER) return b.value === ExpenseCategory.OTHER ? 0 : 1;
    if (b.value === ExpenseCategory.OTHER) return -1;
    return a.label.localeCompare(b.label, 'en-US');
  });
}
