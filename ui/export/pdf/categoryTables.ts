// The item sections' shared layout: items grouped by category, one striped
// table per category with a subtotal row, largest category first.

import type { jsPDF } from 'jspdf';

import { drawTable, ensureRoom, LEFT, PDF_COLORS, subtotalRow, type CellStyle, type TableCell } from './reportLayout';

export interface CategoryGroup<T> {
  category: string;
  label: string;
  items: T[];
  total: number;
}

/**
 * Groups in first-occurrence order, then sorts by total, largest first; the
 * sort is stable, so equal totals keep that order.
 */
export function groupByCategory<T extends { category: string }>(
  items: readonly T[],
  labelOf: (category: string) => string,
  totalOf: (category: string, items: readonly T[]) => number,
): CategoryGroup<T>[] {
  const byCategory = new Map<string, T[]>();
  for (const item of items) {
    const group = byCategory.get(item.category);
    if (group) group.push(item);
    else byCategory.set(item.category, [item]);
  }
  return [...byCategory]
    .map(([category, members]) => ({
      category,
      label: labelOf(category),
      items: members,
      total: totalOf(category, members),
    }))
    .sort((a, b) => b.total - a.total);
}

export interface CategoryTableSpec<T> {
  /** Head cells after the category label. */
  head: string[];
  row: (item: T) => string[];
  /** The subtotal row's cells after its caption. */
  subtotal: (group: CategoryGroup<T>) => string[];
  columns: Record<number, CellStyle>;
}

/**
 * Draws every group's table, pausing before each one (a section of thousands
 * of items is the longest part of a report); answers the cursor below the
 * last one.
 */
export async function drawCategoryTables<T>(
  doc: jsPDF,
  startY: number,
  groups: readonly CategoryGroup<T>[],
  spec: CategoryTableSpec<T>,
  pause: () => Promise<void>,
): Promise<number> {
  let y = startY;
  for (const group of groups) {
    await pause();
    y = ensureRoom(doc, y, 40);
    const body: TableCell[][] = group.items.map(spec.row);
    body.push(subtotalRow([`Subtotal: ${group.label}`, ...spec.subtotal(group)]));
    const end = drawTable(doc, {
      startY: y,
      head: [group.label, ...spec.head],
      body,
      headFill: PDF_COLORS.primary,
      fontSize: 9,
      margin: LEFT,
      columns: spec.columns,
    });
    y = end + 8;
  }
  return y;
}
