// Totals of the record pages in the base currency, by the summary's rule: an
// item in the base currency (or without one) counts unchanged, another is
// converted through the rates, and one that cannot be converted is left out
// and counted, so each page's totals equal the dashboard's. An amount that
// could not be read (NaN) is left out too, and counted apart.

import { isUnreadableAmount, ratePair, type ExchangeRateMap, type RatePair } from '../analytics';
import { finiteOrUndefined } from '../analytics/numbers';
import type { CurrencyCode } from '../domain';

export interface BaseTotal {
  total: number;
  /** Items left out for want of a rate. */
  leftOut: number;
  /** Items left out because their amount could not be read. */
  unreadable: number;
}

/** A record's amount for a total: one that could not be read stays NaN, an absent or overflowed one counts 0. */
export const recordAmountOf = (amount: number | undefined): number =>
  isUnreadableAmount(amount) ? Number.NaN : (finiteOrUndefined(amount) ?? 0);

export type ToBase = (amount: number, currency: CurrencyCode | undefined) => number | undefined;

/** Converts as convertCurrency does, looking each currency's rates up once: a page converts thousands of amounts. */
export function converterToBase(base: CurrencyCode, rates: ExchangeRateMap): ToBase {
  const pairs = new Map<CurrencyCode, RatePair | null>();
  return (amount, currency) => {
    const from = currency || base;
    if (isUnreadableAmount(amount)) return undefined;
    if (from === base) return amount;
    let pair = pairs.get(from);
    if (pair === undefined) pairs.set(from, (pair = ratePair(from, base, rates) ?? null));
    return pair === null ? undefined : (amount / pair.fromRate) * pair.toRate;
  };
}

/**
 * Adds the converted amounts; `amountOf` answers none for an item that does
 * not take part, and `after` turns a converted amount into what is added
 * (the yearly amount of a periodic record).
 */
export function totalInBase<T extends { currency?: CurrencyCode | undefined }>(
  items: readonly T[],
  amountOf: (item: T) => number | undefined,
  toBase: ToBase,
  after: (converted: number, item: T) => number = (converted) => converted,
): BaseTotal {
  const sum: BaseTotal = { total: 0, leftOut: 0, unreadable: 0 };
  for (const item of items) {
    const amount = amountOf(item);
    if (amount === undefined) continue;
    if (isUnreadableAmount(amount)) {
      sum.unreadable += 1;
      continue;
    }
    const converted = toBase(amount, item.currency);
    if (converted === undefined) sum.leftOut += 1;
    else sum.total += after(converted, item);
  }
  return sum;
}
