// The encrypted columns of the portfolio-data tables, read and written back
// in bulk by the one-time encryption and the re-encryption. Rows are found
// by rowid, which stays put inside their transaction, so neither the ids
// nor the plain columns travel to the page and back.

import type { SqlRow, SqlValue, Statements } from './connection';
import type { PortfolioDataTable } from './schema';
import { MAX_STATEMENT_BYTES, updateByRowid } from './statements';

/** The name under which each row's rowid arrives. */
const ROW_ID = 'row_id';

/** The columns each of the tables has now, in table order, read in one query. */
export async function tableColumns(tx: Statements, tables: readonly string[]): Promise<Map<string, string[]>> {
  const names = tables.map((table) => `'${table}'`).join(', ');
  const rows = await tx.select<{ tbl: string; col: string }>(
    `SELECT m.name AS tbl, p.name AS col FROM sqlite_master AS m JOIN pragma_table_info(m.name) AS p WHERE m.type = 'table' AND m.name IN (${names}) ORDER BY m.name, p.cid`,
  );
  const columns = new Map<string, string[]>();
  for (const { tbl, col } of rows) columns.set(tbl, [...(columns.get(tbl) ?? []), col]);
  return columns;
}

/**
 * Of each table's given columns, those that hold a value (not NULL) in at
 * least one row, read in one query: a column that is NULL everywhere stays
 * so, and need not travel at all.
 */
export async function columnsInUse(
  tx: Statements,
  columns: ReadonlyMap<PortfolioDataTable, readonly string[]>,
): Promise<Map<PortfolioDataTable, string[]>> {
  const asked = [...columns].filter(([, names]) => names.length > 0);
  const inUse = new Map<PortfolioDataTable, string[]>(asked.map(([table]) => [table, []]));
  if (asked.length === 0) return inUse;
  const counts = await tx.select<{ tbl: PortfolioDataTable; counts: string }>(
    asked
      .map(
        ([table, names]) =>
          `SELECT '${table}' AS tbl, json_array(${names.map((name) => `count(${name})`).join(', ')}) AS counts FROM ${table}`,
      )
      .join(' UNION ALL '),
  );
  for (const { tbl, counts: text } of counts) {
    const perColumn = JSON.parse(text) as number[];
    inUse.set(
      tbl,
      (columns.get(tbl) ?? []).filter((_name, index) => (perColumn[index] ?? 0) > 0),
    );
  }
  return inUse;
}

// Rows per read, bounded by their stored bytes as well: a table of long notes
// in one answer would pass the bridge's answer limit. Escaped into JSON, a
// read's bytes stay well under it.
const ROWS_PER_READ = 10_000;
const BYTES_PER_READ = MAX_STATEMENT_BYTES;

/** The rowid (as ROW_ID) and the given columns of every row of the table, read in rowid order. */
export async function selectColumns(
  tx: Statements,
  table: PortfolioDataTable,
  columns: readonly string[],
): Promise<SqlRow[]> {
  const list = columns.join(', ');
  const rowBytes = columns.map((column) => `coalesce(length(CAST(${column} AS BLOB)), 0)`).join(' + ');
  // Each read takes the rows that begin within the byte bound (the first row always).
  const read = (after: number | null) =>
    tx.select<SqlRow>(
      `SELECT ${ROW_ID}, ${list} FROM (SELECT ${ROW_ID}, ${list}, sum(row_bytes) OVER (ORDER BY ${ROW_ID}) - row_bytes AS bytes_before ` +
        `FROM (SELECT rowid AS ${ROW_ID}, ${list}, ${rowBytes} AS row_bytes FROM ${table}${after === null ? '' : ' WHERE rowid > $2'} ` +
        `ORDER BY rowid LIMIT ${ROWS_PER_READ})) WHERE bytes_before < $1 ORDER BY ${ROW_ID}`,
      after === null ? [BYTES_PER_READ] : [BYTES_PER_READ, after],
    );
  const rows: SqlRow[] = [];
  for (let page = await read(null); page.length > 0; page = await read(Number(page.at(-1)![ROW_ID])))
    rows.push(...page);
  return rows;
}

// Enough rows per statement that a usual table is one round trip; the
// statements' size is bounded as well (updateByRowid).
const ROWS_PER_UPDATE = 10_000;

/** Writes the columns of the rows back by rowid, a whole usual table per statement. */
export async function writeColumns(
  tx: Statements,
  table: PortfolioDataTable,
  columns: readonly string[],
  rows: readonly Readonly<Record<string, SqlValue | undefined>>[],
): Promise<void> {
  if (rows.length === 0 || columns.length === 0) return;
  const tuples = rows.map((row): SqlValue[] => [row[ROW_ID] ?? null, ...columns.map((column) => row[column] ?? null)]);
  for (const { query, values } of updateByRowid(table, columns, tuples, ROWS_PER_UPDATE))
    await tx.execute(query, values);
}
