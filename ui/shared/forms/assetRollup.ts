// The income and expenses pages' lines "calculated from assets": the amounts
// entered on assets, added per asset category at face value.

import type { CategoryMap } from '../analytics';
import { getAssetCategoryLabel, type AssetCategory } from '../domain';

export interface RollupEntry {
  category: AssetCategory;
  label: string;
  value: number;
}

export interface AssetRollup {
  /** The categories whose value is not 0, in the given order. */
  lines: RollupEntry[];
  /** All given categories added. */
  sum: number;
}

export function assetRollup(byCategory: CategoryMap<number>, categories: readonly AssetCategory[]): AssetRollup {
  const entries = categories.map((category) => ({
    category,
    label: getAssetCategoryLabel(category),
    value: Object.hasOwn(byCategory, category) ? (byCategory[category] ?? 0) : 0,
  }));
  return {
    lines: entries.filter((entry) => entry.value !== 0),
    sum: entries.reduce((total, entry) => total + entry.value, 0),
  };
}
