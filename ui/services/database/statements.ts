// Write statements of the portfolio repository, built from fixed column
// lists; values go in as "$1".."$n" in the same order.

import type { SqlValue } from './connection';
import { storedCheckIs, type KeyedStatement } from './keyGuard';
import type { PortfolioDataTable } from './schema';

export const PORTFOLIO_COLUMNS = [
  'id',
  'name',
  'description',
  'currency',
  'created_at',
  'updated_at',
  'philanthropy_percent',
  'philanthropy_updated_at',
  'owner_name',
  'as_of_date',
  'is_locked',
  'is_imported',
  'imported_at',
  'expires_at',
] as const;

export const ASSET_COLUMNS = [
  'id',
  'portfolio_id',
  'description',
  'category',
  'asset_type',
  'asset_type_description',
  'liquidity',
  'ownership_percentage',
  'cost',
  'associated_debt',
  'annual_income',
  'annual_expense',
  'market_value',
  'equity_market_value',
  'currency',
  'notes',
  'created_at',
  'updated_at',
] as const;

export const LIABILITY_COLUMNS = [
  'id',
  'portfolio_id',
  'description',
  'category',
  'original_balance',
  'current_balance',
  'interest_rate',
  'monthly_payment',
  'maturity_date',
  'currency',
  'notes',
  'created_at',
  'updated_at',
  'details',
  'interest_type',
  'linked_asset_id',
] as const;

export const INCOME_COLUMNS = [
  'id',
  'portfolio_id',
  'description',
  'category',
  'amount',
  'frequency',
  'is_taxable',
  'currency',
  'notes',
  'created_at',
  'updated_at',
  'details',
  'tax_rate',
  'linked_asset_id',
  'start_date',
  'end_date',
] as const;

export const EXPENSE_COLUMNS = [
  'id',
  'portfolio_id',
  'description',
  'category',
  'amount',
  'frequency',
  'is_discretionary',
  'currency',
  'notes',
  'created_at',
  'updated_at',
  'details',
  'is_deductible',
  'linked_liability_id',
] as const;

function placeholders(count: number): string {
  return Array.from({ length: count }, (_, index) => `$${index + 1}`).join(', ');
}

/**
 * One row's insert, as it is and in the form that inserts only while the
 * stored key material holds the PIN check bound after the row's values.
 */
function keyedInsert(
  verb: string,
  table: PortfolioDataTable,
  columns: readonly string[],
  conflict = '',
): KeyedStatement {
  const into = `${verb} ${table} (${columns.join(', ')})`;
  const values = placeholders(columns.length);
  return {
    plain: `${into} VALUES (${values})${conflict}`,
    guarded: `${into} SELECT ${values} WHERE ${storedCheckIs(`$${columns.length + 1}`)}${conflict}`,
  };
}

/** Inserts a portfolio, or updates it in place so the cascade never removes its items; created_at stays. */
export const UPSERT_PORTFOLIO = keyedInsert(
  'INSERT INTO',
  'portfolios',
  PORTFOLIO_COLUMNS,
  ' ON CONFLICT(id) DO UPDATE SET ' +
    PORTFOLIO_COLUMNS.filter((column) => column !== 'id' && column !== 'created_at')
      .map((column) => `${column} = excluded.${column}`)
      .join(', '),
);

export const REPLACE_ASSET = keyedInsert('INSERT OR REPLACE INTO', 'assets', ASSET_COLUMNS);
export const REPLACE_LIABILITY = keyedInsert('INSERT OR REPLACE INTO', 'liabilities', LIABILITY_COLUMNS);
export const REPLACE_INCOME = keyedInsert('INSERT OR REPLACE INTO', 'incomes', INCOME_COLUMNS);
export const REPLACE_EXPENSE = keyedInsert('INSERT OR REPLACE INTO', 'expenses', EXPENSE_COLUMNS);

// A bundle's items, and items created many at once, are plain inserts: an
// id that already exists belongs to another record, which they must not
// take over; the conflict fails the whole write instead. Rows go in many
// per statement, since each statement is one round trip to the host.
const MAX_PARAMETERS_PER_STATEMENT = 999;

// Rows per statement when they travel as one JSON text: a few megabytes of
// usual rows.
const ROWS_PER_JSON_INSERT = 5000;

/**
 * The most bytes a statement's values may take in its command's body. A
 * command carries at most 64 MiB; long notes (a 5,000-character note in a
 * three-byte script is 20 KB encrypted) would reach that limit long before
 * a row count does, so every batch is cut by size as well.
 */
export const MAX_STATEMENT_BYTES = 8 << 20;

export type InsertVerb = 'INSERT INTO' | 'INSERT OR REPLACE INTO';

/**
 * At least the bytes the text takes inside a JSON string of the command's
 * body (UTF-8, escapes included), counted per UTF-16 unit as the worst case.
 */
function bodyBytesOf(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i++) {
    const code = text.charCodeAt(i);
    bytes += code === 0x22 || code === 0x5c ? 2 : code < 0x20 ? 6 : code < 0x80 ? 1 : 3;
  }
  return bytes;
}

function valueBytes(value: SqlValue): number {
  return typeof value === 'string' ? bodyBytesOf(value) + 3 : 25;
}

/** The items cut into runs of at most maxCount items and maxBytes bytes (one item alone may be larger). */
function chunksOf<T>(items: readonly T[], maxCount: number, maxBytes: number, bytesOf: (item: T) => number): T[][] {
  const chunks: T[][] = [];
  let chunk: T[] = [];
  let bytes = 0;
  for (const item of items) {
    const size = bytesOf(item);
    if (chunk.length > 0 && (chunk.length >= maxCount || bytes + size > maxBytes)) {
      chunks.push(chunk);
      chunk = [];
      bytes = 0;
    }
    chunk.push(item);
    bytes += size;
  }
  if (chunk.length > 0) chunks.push(chunk);
  return chunks;
}

/**
 * The rows as JSON texts of [value, ...] arrays, at most maxRows rows and
 * MAX_STATEMENT_BYTES bytes each, in the rows' order.
 */
function jsonBatches(rows: readonly (readonly SqlValue[])[], maxRows: number): string[] {
  const texts = rows.map((row) => JSON.stringify(row));
  // One more byte per row for the comma between rows.
  return chunksOf(texts, maxRows, MAX_STATEMENT_BYTES, (text) => bodyBytesOf(text) + 1).map(
    (chunk) => `[${chunk.join(',')}]`,
  );
}

function rowsPerInsert(columns: readonly string[]): number {
  return Math.max(1, Math.floor(MAX_PARAMETERS_PER_STATEMENT / columns.length));
}

/** One INSERT of rowCount rows; the values go in row after row, each in column order. */
function insertRows(table: PortfolioDataTable, columns: readonly string[], rowCount: number, verb: InsertVerb): string {
  const tuples = Array.from({ length: rowCount }, (_, row) => {
    const first = row * columns.length;
    return `(${columns.map((_column, index) => `$${first + index + 1}`).join(', ')})`;
  });
  return `${verb} ${table} (${columns.join(', ')}) VALUES ${tuples.join(', ')}`;
}

/** One INSERT of the rows given as a single JSON text of [value, ...] arrays, in the text's order. */
function insertFromJson(table: PortfolioDataTable, columns: readonly string[], verb: InsertVerb): string {
  const values = columns.map((_column, index) => `v.value ->> ${index}`).join(', ');
  return `${verb} ${table} (${columns.join(', ')}) SELECT ${values} FROM json_each($1) AS v ORDER BY v.key`;
}

/** SQLite's JSON reads texts, NULLs and integers back exactly; a fraction it may read a bit off. */
function travelsAsJson(value: SqlValue): boolean {
  return typeof value !== 'number' || Number.isSafeInteger(value);
}

/**
 * Statements that insert the rows (value lists in column order) in their
 * order. The rows go as JSON texts that SQLite unpacks itself: one parameter
 * per statement instead of one per value, which the bridge carries and the
 * host binds several times faster. Rows holding a fraction go as bound
 * parameters instead, as many per statement as the parameter limit allows.
 * Either way no statement's values exceed MAX_STATEMENT_BYTES.
 */
export function insertStatements(
  table: PortfolioDataTable,
  columns: readonly string[],
  rows: readonly (readonly SqlValue[])[],
  verb: InsertVerb = 'INSERT INTO',
): BatchStatement[] {
  if (rows.every((row) => row.every(travelsAsJson))) {
    const query = insertFromJson(table, columns, verb);
    return jsonBatches(rows, ROWS_PER_JSON_INSERT).map((text) => ({ query, values: [text] }));
  }
  const rowBytes = (row: readonly SqlValue[]) => row.reduce<number>((sum, value) => sum + valueBytes(value), 0);
  return chunksOf(rows, rowsPerInsert(columns), MAX_STATEMENT_BYTES, rowBytes).map((chunk) => ({
    query: insertRows(table, columns, chunk.length, verb),
    values: chunk.flat(),
  }));
}

/** Deletes of many rows by id, as many ids per statement as the parameter limit allows. */
export function deleteByIdStatements(table: PortfolioDataTable, ids: readonly string[]): BatchStatement[] {
  const statements: BatchStatement[] = [];
  for (let start = 0; start < ids.length; start += MAX_PARAMETERS_PER_STATEMENT) {
    const chunk = ids.slice(start, start + MAX_PARAMETERS_PER_STATEMENT);
    statements.push({
      query: `DELETE FROM ${table} WHERE id IN (${chunk.map((_id, index) => `$${index + 1}`).join(', ')})`,
      values: [...chunk],
    });
  }
  return statements;
}

export function valuesOf<R extends object>(row: R, columns: readonly (keyof R & string)[]): SqlValue[] {
  return columns.map((column) => (row[column] ?? null) as SqlValue);
}

export interface BatchStatement {
  query: string;
  values: SqlValue[];
}

/**
 * Statements that set `columns` of many rows, found by rowid. The rows go
 * in as JSON texts of [rowid, value, ...] arrays that SQLite unpacks itself,
 * so a usual table is one round trip and one small prepared statement; at
 * most maxRows rows and MAX_STATEMENT_BYTES bytes go in each.
 */
export function updateByRowid(
  table: PortfolioDataTable,
  columns: readonly string[],
  tuples: readonly (readonly SqlValue[])[],
  maxRows: number,
): BatchStatement[] {
  const assignments = columns.map((column, index) => `${column} = v.value ->> ${index + 1}`).join(', ');
  const query = `UPDATE ${table} SET ${assignments} FROM json_each($1) AS v WHERE ${table}.rowid = v.value ->> 0`;
  return jsonBatches(tuples, maxRows).map((text) => ({ query, values: [text] }));
}
