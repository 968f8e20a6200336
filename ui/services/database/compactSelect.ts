// Large reads as packed bytes ("plugin:sql|select_packed"): as JSON, a
// read's time went on escaping, carrying and parsing text, nearly all of it
// the Base64 of encrypted values, which the packed answer carries as their
// bytes. The rows come back as the JSON answer would give them: keyed by
// column name, each value with its stored type; only in the columns named
// `sealed` does a stored encrypted value come as its bytes (SealedBytes),
// which the cipher opens as they are.
//
// The rows come in pages in rowid order. The first rowid of every page is
// read first, so that several pages can be asked for at once: the host
// reads and sends the next ones while the caller works on one (decrypting
// it), instead of each page's trip starting only when the one before has
// arrived. The last page has no upper bound, so it also holds the rows
// written since the first rowids were read.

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

/** Pages asked for ahead of the one the caller works on. */
const PAGES_IN_FLIGHT = 3;

/** The rows of a page: rowid from `from` on, and below `to` unless it is the last. */
interface PageRange {
  from: number | null;
  to: number | null;
}

/** The first rowid of every page of the rows the condition selects, in rowid order. */
async function pageRanges(db: Statements, query: CompactSelect): Promise<PageRange[]> {
  const { table, where, values, pageRows } = query;
  const starts = await db.select<{ start: number }>(
    `SELECT start FROM (SELECT rowid AS start, row_number() OVER (ORDER BY rowid) AS n FROM ${table} WHERE (${where})) WHERE (n - 1) % ${pageRows} = 0 ORDER BY start`,
    values,
  );
  if (starts.length === 0) return [{ from: null, to: null }];
  return starts.map(({ start }, at) => ({ from: start, to: starts[at + 1]?.start ?? null }));
}

function pageReader(db: Statements, query: CompactSelect): (range: PageRange) => Promise<CompactRow[]> {
  const { table, columns, where, values, known = {}, sealed = [] } = query;
  const sent = columns.filter((column) => !Object.hasOwn(known, column));
  const fixed = Object.entries(known);
  const sealedColumns = new Set(sealed);
  const toRow = (cells: PackedValue[]): CompactRow => {
    const row: CompactRow = {};
    for (const [column, value] of fixed) row[column] = value;
    for (let i = 0; i < sent.length; i += 1) row[sent[i]!] = cells[i]!;
    return row;
  };
  return async ({ from, to }) => {
    const bounds: string[] = [];
    const bound: SqlValue[] = [...values];
    if (from !== null) bounds.push(` AND rowid >= $${bound.push(from)}`);
    if (to !== null) bounds.push(` AND rowid < $${bound.push(to)}`);
    const answer = await db.selectPacked(
      `SELECT ${sent.join(', ')} FROM ${table} WHERE (${where})${bounds.join('')} ORDER BY rowid`,
      bound,
    );
    return readPackedRows(answer, sealedColumns).rows.map(toRow);
  };
}

/**
 * Reads the rows page by page and hands each page to `onPage` as it
 * arrives, in rowid order, awaiting it; up to PAGES_IN_FLIGHT pages are
 * asked for ahead of the one `onPage` works on.
 */
export async function selectCompact(
  db: Statements,
  query: CompactSelect,
  onPage: (rows: CompactRow[]) => void | Promise<void>,
): Promise<void> {
  const read = pageReader(db, query);
  const ranges = await pageRanges(db, query);
  const pages: Promise<CompactRow[]>[] = [];
  const ask = (at: number) => {
    const page = read(ranges[at]!);
    // Awaited in its turn; a failure of a page not reached (the caller failed first) is not left unhandled.
    page.catch(() => undefined);
    pages.push(page);
  };
  for (let at = 0; at < Math.min(PAGES_IN_FLIGHT, ranges.length); at += 1) ask(at);
  for (let at = 0; at < ranges.length; at += 1) {
    const rows = await pages[at]!;
    if (pages.length < ranges.length) ask(pages.length);
    await onPage(rows);
  }
}
