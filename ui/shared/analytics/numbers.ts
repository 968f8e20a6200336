/**
 * Reading amounts off records. A number that is not finite (NaN from a bad
 * cell or package file, an infinity) counts as missing, so one bad field can
 * never turn a total into NaN.
 */

export function finiteOrUndefined(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

/** A required amount; missing reads as 0, as the database stores it. */
export function finiteOrZero(value: unknown): number {
  return finiteOrUndefined(value) ?? 0;
}

export function sum<T>(items: readonly T[], amountOf: (item: T) => number): number {
  let total = 0;
  for (const item of items) total += amountOf(item);
  return total;
}

/**
 * Totals keyed by category code. The map has no prototype, so a code such as
 * "__proto__" is an ordinary key, and keys keep first-occurrence order.
 */
export type CategoryMap<V> = Record<string, V>;

export function emptyCategoryMap<V>(): CategoryMap<V> {
  return Object.create(null) as CategoryMap<V>;
}

export function addToCategory(map: CategoryMap<number>, category: string, amount: number): void {
  map[category] = (Object.hasOwn(map, category) ? (map[category] ?? 0) : 0) + amount;
}
