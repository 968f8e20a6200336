// Sorting and grouping of the asset changes table.

import type { AssetDiff, AssetDiffStatus } from '../../shared/comparison';
import { getAssetCategoryLabel } from '../../shared/domain';

export type SortField = 'description' | 'category' | 'status' | 'oldValue' | 'newValue' | 'valueDelta';
export type SortDirection = 'asc' | 'desc';

export interface CategoryGroup {
  category: string;
  rows: AssetDiff[];
}

// Categories sort by the labels the table shows them with; a value that could
// not be read (NaN) sorts as none, since it compares with nothing.
function sortValue(diff: AssetDiff, field: SortField): string | number | null {
  if (field === 'category') return getAssetCategoryLabel(diff.category);
  const value = diff[field];
  return typeof value === 'number' && Number.isNaN(value) ? null : value;
}

/**
 * Plain < and > on the field (text by character code); a null value (or one
 * that could not be read) goes last in either direction, and equal values keep their order.
 */
export function sortDiffs(diffs: readonly AssetDiff[], field: SortField, direction: SortDirection): AssetDiff[] {
  const factor = direction === 'asc' ? 1 : -1;
  return [...diffs].sort((a, b) => {
    const x = sortValue(a, field);
    const y = sortValue(b, field);
    if (x === null || y === null) return x === y ? 0 : x === null ? 1 : -1;
    if (x < y) return -factor;
    if (x > y) return factor;
    return 0;
  });
}

/** Groups in the order their first rows stand; rows keep their order inside a group. */
export function groupByCategory(rows: readonly AssetDiff[]): CategoryGroup[] {
  const groups = new Map<string, AssetDiff[]>();
  for (const row of rows) {
    const group = groups.get(row.category);
    if (group) group.push(row);
    else groups.set(row.category, [row]);
  }
  return [...groups].map(([category, groupRows]) => ({ category, rows: groupRows }));
}

export const STATUS_ORDER: readonly AssetDiffStatus[] = ['ADDED', 'REMOVED', 'CHANGED', 'UNCHANGED'];

export function countByStatus(diffs: readonly AssetDiff[]): Record<AssetDiffStatus, number> {
  const counts: Record<AssetDiffStatus, number> = { ADDED: 0, REMOVED: 0, CHANGED: 0, UNCHANGED: 0 };
  for (const diff of diffs) counts[diff.status] += 1;
  return counts;
}
