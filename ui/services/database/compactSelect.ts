// Large reads as packed bytes ("plugin:sql|select_packed"): as JSON, a
// read's time went on escaping, carrying and parsing text, nearly all of it
// the Base64 of encrypted values, which the packed answer carries as their
// bytes. The rows come back as the JSON answer would give them: keyed by
// column name, each value with its stored type; only in the columns named
// `sealed` does a stored encrypted value come as its bytes (SealedBytes),
// which the cipher opens as they are.
//
// The rows come in pages in rowid order, each asked for as soon as the one
// before has arrived, so the caller works on one page (decrypting it) while
// the next is on its way.

import type { SqlRow, SqlValue, Statements } from './connection';
import { readPackedRows, type PackedValue } from './packedRows';

export interface CompactSelect {
  table: string;
  /** The columns to read, in the order their values are sent. */
  columns: readonly string[];
  /** The condition, with $1... for `values`. */
  where: string;
  values: readonly SqlValue[];
  /** Columns whose value the condition fixes: not sent, set on every row. */
  known?: Readonly<SqlRow>;
  /** Columns whose stored encrypted values may come as SealedBytes. */
  sealed?: readonly string[];
  /** Rows per page. */
  pageRows: number;
}

/** A row as read: what the JSON answer holds, or the bytes of a stored encrypted value in a sealed column. */
export type CompactRow = Record<string, PackedValue>;

interface Page {
  rows: CompactRow[];
  /** The largest rowid of the page; none when it is empty. */
  last: number | null;
  full: boolean;
}

function pageReader(db: Statements, query: CompactSelect): (after: number | null) => Promise<Page> {
  const { table, columns, where, values, known = {}, sealed = [], pageRows } = query;
  const sent = columns.filter((column) => !Object.hasOwn(known, column));
  const fixed = Object.entries(known);
  const sealedColumns = new Set(sealed);
  // The rowid goes last, after the columns, so that the cells line up with `sent`.
  const pageOf = (later: boolean) =>
    `SELECT ${[...sent, 'rowid'].join(', ')} FROM ${table} WHERE (${where})${later ? ` AND rowid > $${values.length + 1}` : ''} ORDER BY rowid LIMIT ${pageRows}`;
  const toRow = (cells: PackedValue[]): CompactRow => {
    const row: CompactRow = {};
    for (const [column, value] of fixed) row[column] = value;
    for (let i = 0; i < sent.length; i += 1) row[sent[i]!] = cells[i]!;
    return row;
  };
  return async (afterRowid) => {
    const later = afterRowid !== null;
    const answer = await db.selectPacked(pageOf(later), later ? [...values, afterRowid] : values);
    const { rows } = readPackedRows(answer, sealedColumns);
    const last = rows.at(-1)?.[sent.length];
    return { rows: rows.map(toRow), last: typeof last === 'number' ? last : null, full: rows.length === pageRows };
  };
}

/**
 * Reads the rows page by page and hands each page to `onPage` as it arrives,
 * in rowid order, awaiting it; the next page is asked for before `onPage` runs.
 */
export async function selectCompact(
  db: Statements,
  query: CompactSelect,
  onPage: (rows: CompactRow[]) => void | Promise<void>,
): Promise<void> {
  const read = pageReader(db, query);
  let next = read(null);
  for (;;) {
    const page = await next;
    if (page.full) next = read(page.last);
    await onPage(page.rows);
    if (!page.full) return;
  }
}
