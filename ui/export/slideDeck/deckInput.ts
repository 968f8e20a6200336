// What every slide builder of the deck reads, decided once per deck.

import type { ExchangeRateMap } from '../../shared/analytics';
import type { CurrencyCode } from '../../shared/domain';
import type { ReportSource } from '../reportTypes';

export interface DeckInput extends ReportSource {
  base: CurrencyCode;
  /** The page's rate map when it holds at least one entry; tables then add converted columns. */
  rates: ExchangeRateMap | undefined;
}

export function usableRates(rates: ExchangeRateMap | null | undefined): ExchangeRateMap | undefined {
  return rates && Object.keys(rates).length > 0 ? rates : undefined;
}

export interface CategoryGroup<T> {
  category: string;
  items: T[];
  total: number;
}

/** Groups in first-seen order, then largest total first (a stable sort keeps ties in that order). */
export function groupByCategory<T extends { category: string }>(
  items: readonly T[],
  totalOf: (category: string, items: readonly T[]) => number,
): CategoryGroup<T>[] {
  const groups = new Map<string, T[]>();
  for (const item of items) {
    const group = groups.get(item.category);
    if (group) group.push(item);
    else groups.set(item.category, [item]);
  }
  return [...groups]
    .map(([category, members]) => ({ category, items: members, total: totalOf(category, members) }))
    .sort((a, b) => b.total - a.total);
}
