// The item lists of each portfolio as the repository last read and decrypted
// them, kept until a write touches them, so that reading a portfolio again
// (switching back to it, or to one read ahead) costs no database read and no
// decryption. Everything kept is forgotten whenever the key session opens,
// changes its key or closes (an unlock, a PIN change, a lock), and when the
// database closes: nothing decrypted outlives the key it was decrypted with.
//
// A read that was running while a write of its table began or ended, or
// while the lists were forgotten, may hold rows from before the write or
// values of the old key: it still answers its caller, but is not kept.

import { keySession } from '../crypto/keySession';
import type { PortfolioDataTable } from './schema';

export type ItemTable = Exclude<PortfolioDataTable, 'portfolios'>;

const ITEM_TABLES: readonly ItemTable[] = ['assets', 'liabilities', 'incomes', 'expenses'];

type Item = { id: string };

/** What a read started under: the lists' generation and the count of writes to its table. */
export interface ReadTicket {
  readonly generation: number;
  readonly writes: number;
}

const kept = new Map<ItemTable, Map<string, readonly Item[]>>(ITEM_TABLES.map((table) => [table, new Map()]));
const writes = new Map<ItemTable, number>(ITEM_TABLES.map((table) => [table, 0]));
let generation = 0;

function listsOf(table: ItemTable): Map<string, readonly Item[]> {
  return kept.get(table)!;
}

/** The kept list of the portfolio's items of `table`, if any; the caller must not change it. */
export function keptList<T extends Item>(table: ItemTable, portfolioId: string): readonly T[] | undefined {
  return listsOf(table).get(portfolioId) as readonly T[] | undefined;
}

/** Taken when a read of `table` starts, and handed to keepList with its result. */
export function readTicket(table: ItemTable): ReadTicket {
  return { generation, writes: writes.get(table)! };
}

/** True while nothing was forgotten and no write of `table` began or ended since the ticket was taken. */
export function ticketHolds(table: ItemTable, ticket: ReadTicket): boolean {
  return ticket.generation === generation && ticket.writes === writes.get(table);
}

/** Keeps the list read under `ticket`, unless it may be stale; answers whether it was kept. */
export function keepList(table: ItemTable, portfolioId: string, list: readonly Item[], ticket: ReadTicket): boolean {
  if (!ticketHolds(table, ticket)) return false;
  listsOf(table).set(portfolioId, list);
  return true;
}

/**
 * A write of `table` begins or has ended: drops the lists of the named
 * portfolios and every kept list that holds one of the ids (an item may
 * have moved or been deleted), and no read running now is kept.
 */
export function touchItems(table: ItemTable, portfolioIds: Iterable<string>, itemIds: Iterable<string> = []): void {
  writes.set(table, writes.get(table)! + 1);
  const lists = listsOf(table);
  for (const portfolioId of portfolioIds) lists.delete(portfolioId);
  const ids = new Set(itemIds);
  if (ids.size === 0) return;
  for (const [portfolioId, list] of lists) {
    if (list.some((item) => ids.has(item.id))) lists.delete(portfolioId);
  }
}

/** A write of the portfolio row that may remove or replace its items (a delete, an import over it). */
export function touchPortfolio(portfolioId: string): void {
  for (const table of ITEM_TABLES) touchItems(table, [portfolioId]);
}

/** Runs a write of `table` with touchItems before it and after it, whether it succeeds or fails. */
export async function whileTouching<T>(touch: () => void, write: () => Promise<T>): Promise<T> {
  touch();
  try {
    return await write();
  } finally {
    touch();
  }
}

/** Forgets every kept list; no read running now is kept. */
export function forgetDecryptedLists(): void {
  generation += 1;
  for (const lists of kept.values()) lists.clear();
}

keySession.onKeyChange(forgetDecryptedLists);

/** The generation of the kept lists: it changes whenever they are forgotten. */
export function decryptedListsGeneration(): number {
  return generation;
}
