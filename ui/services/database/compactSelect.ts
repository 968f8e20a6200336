// Large reads as JSON text that SQLite builds: the bridge answers each row as
// an object that repeats every column name, and its cost grows with the
// bytes and the rows it carries. One array per row, all in one text value,
// is about a third smaller, and the host encodes one value instead of
// thousands of rows. The rows come back as the bridge would answer them:
// keyed by column name, each value with its stored type.
//
// SQLite's JSON writes real numbers with 15 significant digits, which is not
// always the stored double, and cannot hold blobs. So the text is built only
// when no cell of the rows holds either (with a key every amount is stored as
// text); otherwise the same rows are read through the bridge as they are.
//
// The rows come in pages in rowid order, each asked for as soon as the one
// before has arrived, so the caller works on one page (decrypting it) while
// the next is on its way.

import type { SqlRow, SqlValue, Statements } from './connection';

export interface CompactSelect {
  table: string;
  /** The columns to read, in the order their values are sent. */
  columns: readonly string[];
  /** The condition, with $1... for `values`. */
  where: string;
  values: readonly SqlValue[];
  /** Columns whose value the condition fixes: not sent, set on every row. */
  known?: Readonly<SqlRow>;
  /** Rows per page. */
  pageRows: number;
}

interface Page {
  rows: SqlRow[];
  /** The largest rowid of the page; none when it is empty. */
  last: number | null;
  full: boolean;
}

function pageReader(db: Statements, query: CompactSelect): (after: number | null) => Promise<Page> {
  const { table, columns, where, values, known = {}, pageRows } = query;
  const sent = columns.filter((column) => !Object.hasOwn(known, column));
  const fixed = Object.entries(known);
  const inexact = sent.map((column) => `typeof(${column}) IN ('real', 'blob')`).join(' OR ');
  // The first page, and each later one after the last rowid of the one before.
  const pageOf = (later: boolean) =>
    `FROM ${table} WHERE (${where})${later ? ` AND rowid > $${values.length + 1}` : ''} ORDER BY rowid LIMIT ${pageRows}`;
  const compact = (later: boolean) =>
    `SELECT CASE WHEN max(${inexact}) THEN NULL ` +
    `ELSE json_group_array(json_array(${sent.join(', ')})) FILTER (WHERE NOT (${inexact})) END AS rows, ` +
    `count(*) AS count, max(page_rowid) AS last FROM (SELECT rowid AS page_rowid, ${sent.join(', ')} ${pageOf(later)})`;
  const toRow = (tuple: SqlValue[]): SqlRow => {
    const row: SqlRow = {};
    for (const [column, value] of fixed) row[column] = value;
    for (let i = 0; i < sent.length; i += 1) row[sent[i]!] = tuple[i] ?? null;
    return row;
  };
  return async (afterRowid) => {
    const later = afterRowid !== null;
    const pageValues = later ? [...values, afterRowid] : values;
    const [answer] = await db.select<{ rows: string | null; count: number; last: number | null }>(compact(later), pageValues);
    const rows =
      typeof answer?.rows === 'string'
        ? (JSON.parse(answer.rows) as SqlValue[][]).map(toRow)
        : await db.select<SqlRow>(`SELECT ${columns.join(', ')} ${pageOf(later)}`, pageValues);
    return { rows, last: answer?.last ?? null, full: answer?.count === pageRows };
  };
}

/**
 * Reads the rows page by page and hands each page to `onPage` as it arrives,
 * in rowid order; the next page is asked for before `onPage` runs.
 */
export async function selectCompact(
  db: Statements,
  query: CompactSelect,
  onPage: (rows: SqlRow[]) => void,
): Promise<void> {
  const read = pageReader(db, query);
  let next = read(null);
  for (;;) {
    const page = await next;
    if (page.full) next = read(page.last);
    onPage(page.rows);
    if (!page.full) return;
  }
}
