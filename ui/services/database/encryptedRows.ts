// The encrypted columns of the portfolio-data tables, read and written back
// in bulk by the one-time encryption and the re-encryption. Rows are found
// by rowid, which stays put inside their transaction, so neither the ids
// nor the plain columns travel to the page and back.

import type { SqlRow, SqlValue, Statements } from './connection';
import type { PortfolioDataTable } from './schema';
import { updateByRowid } from './statements';

/** The name under which each row's rowid arrives. */
export const ROW_ID = 'row_id';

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

/** The rowid (as ROW_ID) and the given columns of every row of the table. */
export function selectColumns(tx: Statements, table: PortfolioDataTable, columns: readonly string[]): Promise<SqlRow[]> {
  return tx.select<SqlRow>(`SELECT ${[`rowid AS ${ROW_ID}`, ...columns].join(', ')} FROM ${table}`);
}

/** Writes the columns of the rows back by rowid, all in one statement. */
export async function writeColumns(
  tx: Statements,
  table: PortfolioDataTable,
  columns: readonly string[],
  rows: readonly Readonly<Record<string, SqlValue | undefined>>[],
): Promise<void> {
  if (rows.length === 0 || columns.length === 0) return;
  const tuples = rows.map((row): SqlValue[] => [row[ROW_ID] ?? null, ...columns.map((column) => row[column] ?? null)]);
  const { query, values } = updateByRowid(table, columns, tuples);
  await tx.execute(query, values);
}
