// Batched writes stay far below the host's command size limit, whatever the
// rows hold, and keep every row in order.
// Regression: batches were capped by row count only, and long notes in a
// three-byte script went over the 64 MiB limit of one command.

import { describe, expect, it } from 'vitest';

import type { SqlValue } from './connection';
import { insertStatements, MAX_STATEMENT_BYTES, updateByRowid, type BatchStatement } from './statements';

const COMMAND_LIMIT = 64 * 1024 * 1024;
const COLUMNS = ['id', 'notes', 'amount'];

/** The bytes the statement's command body takes, as the bridge sends it. */
const bodyBytes = ({ query, values }: BatchStatement) =>
  Buffer.byteLength(JSON.stringify({ db: 'sqlite:ridgeward.db', query, values }));

function rowsOf(count: number, note: (n: number) => string, amount: (n: number) => SqlValue): SqlValue[][] {
  return Array.from({ length: count }, (_, n) => [`id-${n}`, note(n), amount(n)]);
}

/** The rows a statement carries: parsed back from its JSON text, or its bound values in rows. */
function carried(statement: BatchStatement, width: number): SqlValue[][] {
  if (statement.values.length === 1) return JSON.parse(statement.values[0] as string) as SqlValue[][];
  const rows: SqlValue[][] = [];
  for (let at = 0; at < statement.values.length; at += width) rows.push(statement.values.slice(at, at + width));
  return rows;
}

const cjkNote = (n: number) => String.fromCharCode(0x4e00 + (n % 500)).repeat(5000);
// Each character doubles on its way into a JSON string inside JSON.
const escapedNote = (n: number) => `"\\${n}`.repeat(2500);

describe('batched statements', () => {
  it.each([
    ['700 notes of 5,000 three-byte characters as JSON', rowsOf(700, cjkNote, (n) => n)],
    ['the same with fractions, as bound values', rowsOf(700, cjkNote, (n) => n / 3)],
    ['notes of quotes and backslashes', rowsOf(700, escapedNote, (n) => n)],
    [
      '30,000 short rows',
      rowsOf(
        30_000,
        (n) => `note ${n}`,
        (n) => n,
      ),
    ],
    ['one row', rowsOf(1, cjkNote, () => null)],
  ])('of %s each stay below the size bound and carry every row in order', (_case, rows) => {
    const statements = insertStatements('assets', COLUMNS, rows);
    for (const statement of statements)
      expect(bodyBytes(statement)).toBeLessThan(MAX_STATEMENT_BYTES + statement.query.length + 100);
    expect(statements.flatMap((statement) => carried(statement, COLUMNS.length))).toEqual(rows);
  });

  it('bounds the updates by rowid by size as by row count', () => {
    const tuples = rowsOf(700, cjkNote, (n) => n);
    const statements = updateByRowid('assets', ['notes', 'amount'], tuples, 10_000);
    expect(statements.length).toBeGreaterThan(1);
    for (const statement of statements)
      expect(bodyBytes(statement)).toBeLessThan(MAX_STATEMENT_BYTES + statement.query.length + 100);
    expect(statements.flatMap((statement) => carried(statement, 3))).toEqual(tuples);
    expect(
      updateByRowid(
        'assets',
        ['notes'],
        rowsOf(
          25,
          () => 'a',
          () => 1,
        ),
        10,
      ),
    ).toHaveLength(3);
  });

  it('keeps the size bound far below the command limit', () => {
    expect(MAX_STATEMENT_BYTES).toBeLessThanOrEqual(COMMAND_LIMIT / 4);
  });
});
