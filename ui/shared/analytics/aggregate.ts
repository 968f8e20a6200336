import { addToCategory, emptyCategoryMap, type CategoryMap } from './numbers';

/** Sums per category of the amounts that could be converted. */
export interface ConvertedCategoryTotals {
  byCategory: CategoryMap<number>;
  /** False when at least one item had no converted value. */
  complete: boolean;
}

export interface ConvertedTotal {
  value: number;
  /** True exactly when `unconvertedCount` is 0. */
  complete: boolean;
  /** Items left out for want of a rate. */
  unconvertedCount: number;
}

/** Shared by the converted by-category sums: items without a converted amount are skipped. */
export function convertedByCategory<T extends { category: string }>(
  items: readonly T[],
  convertedAmountOf: (item: T) => number | undefined,
): ConvertedCategoryTotals {
  const byCategory = emptyCategoryMap<number>();
  let complete = true;
  for (const item of items) {
    const amount = convertedAmountOf(item);
    if (amount === undefined) {
      complete = false;
    } else {
      addToCategory(byCategory, item.category, amount);
    }
  }
  return { byCategory, complete };
}

/** Shared by the converted totals: counts the items that could not be converted. */
export function convertedTotal<T>(
  items: readonly T[],
  convertedAmountOf: (item: T) => number | undefined,
): ConvertedTotal {
  let value = 0;
  let unconvertedCount = 0;
  for (const item of items) {
    const amount = convertedAmountOf(item);
    if (amount === undefined) unconvertedCount += 1;
    else value += amount;
  }
  return { value, complete: unconvertedCount === 0, unconvertedCount };
}
