/**
 * Constant lookup tables keyed by code.
 *
 * Codes arrive from stored rows and package files, so a lookup must never
 * reach Object.prototype: `table['constructor']` has to find nothing rather
 * than a function. Tables are frozen and have no prototype; `lookup` also
 * checks own properties, for maps that did not come from `constantTable`.
 */

export function constantTable<K extends string, V>(entries: Record<K, V>): Readonly<Record<K, V>> {
  const table = Object.create(null) as Record<K, V>;
  for (const key of Object.keys(entries) as K[]) {
    const value = entries[key];
    table[key] = typeof value === 'object' && value !== null ? Object.freeze(value) : value;
  }
  return Object.freeze(table);
}

export function lookup<V>(table: Readonly<Partial<Record<string, V>>>, key: unknown): V | undefined {
  if (typeof key !== 'string' || !Object.hasOwn(table, key)) return undefined;
  return table[key];
}
