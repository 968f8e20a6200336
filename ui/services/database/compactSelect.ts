// Large reads as one JSON text that SQLite builds: the bridge answers each
// row as an object that repeats every column name, and its cost grows with
// the bytes and the rows it carries. One array per row, all in one text
// value, is about a third smaller, and the host encodes one value instead of
// thousands of rows. The rows come back as the bridge would answer them:
// keyed by column name, each value with its stored type.
//
// SQLite's JSON writes real numbers with 15 significant digits, which is not
// always the stored double, and cannot hold blobs. So the text is built only
// when no cell of the rows holds either (with a key every amount is stored as
// text); otherwise the same rows are read through the bridge as they are.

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
}

export async function selectCompact<T extends object = SqlRow>(db: Statements, query: CompactSelect): Promise<T[]> {
  const { table, columns, where, values, known = {} } = query;
  const sent = columns.filter((column) => !Object.hasOwn(known, column));
  const inexact = sent.map((column) => `typeof(${column}) IN ('real', 'blob')`).join(' OR ');
  const [answer] = await db.select<{ rows: string | null }>(
    `SELECT CASE WHEN max(${inexact}) THEN NULL ` +
      `ELSE json_group_array(json_array(${sent.join(', ')})) FILTER (WHERE NOT (${inexact})) END AS rows ` +
      `FROM ${table} WHERE ${where}`,
    values,
  );
  if (typeof answer?.rows !== 'string') return db.select<T>(`SELECT ${columns.join(', ')} FROM ${table} WHERE ${where}`, values);
  const tuples = JSON.parse(answer.rows) as SqlValue[][];
  const fixed = Object.entries(known);
  return tuples.map((tuple) => {
    const row: SqlRow = {};
    for (const [column, value] of fixed) row[column] = value;
    for (let i = 0; i < sent.length; i += 1) row[sent[i]!] = tuple[i] ?? null;
    return row as T;
  });
}
