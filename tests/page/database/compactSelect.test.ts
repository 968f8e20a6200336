import { describe, expect, it, vi } from 'vitest';

import { getDatabase, type SqlValue } from '../../../ui/services/database';
import { selectCompact } from '../../../ui/services/database/compactSelect';
import { useStorageHost } from '../state/support';
import { rawExecute } from './fixtures';

useStorageHost();

const COLUMNS = ['id', 'owner', 'amount', 'note', 'count'];

async function table(rows: SqlValue[][]): Promise<void> {
  await rawExecute('CREATE TABLE IF NOT EXISTS sample (id TEXT, owner TEXT, amount, note, count INTEGER)');
  await rawExecute('DELETE FROM sample');
  for (const row of rows) await rawExecute('INSERT INTO sample VALUES ($1, $2, $3, $4, $5)', row);
}

/** The compact read and, for comparison, the plain SELECT of the same rows; with the statements the read sent. */
async function bothReads(known?: Record<string, string>) {
  const db = await getDatabase();
  const plain = await db.select(`SELECT ${COLUMNS.join(', ')} FROM sample WHERE owner = $1`, ['p1']);
  const select = vi.spyOn(db, 'select');
  const compact = await selectCompact(db, { table: 'sample', columns: COLUMNS, where: 'owner = $1', values: ['p1'], known });
  const statements = select.mock.calls.length;
  select.mockRestore();
  return { plain, compact, statements };
}

const TEXTS: SqlValue[][] = [
  ['a', 'p1', 'IV8charsAAAAAAAA:Y2lwaGVydGV4dA==', 'quote " backslash \\ tab \t line\nend', 3],
  ['b', 'p1', '12.5', 'Ferienhaus – Anteil 🏠', -7],
  ['c', 'p1', null, null, null],
  ['d', 'p1', '', '', 2 ** 53],
  ['e', 'p2', 'another owner', 'x', 1],
];

describe('selectCompact', () => {
  it('answers text, integer and empty cells exactly as a plain SELECT does, in one statement', async () => {
    await table(TEXTS);

    const { plain, compact, statements } = await bothReads();

    expect(compact).toEqual(plain);
    expect(compact).toHaveLength(4);
    expect(statements).toBe(1);
  });

  it.each([
    ['a real number', 'UPDATE sample SET amount = 1.7976931348623157e308 WHERE id = $1', 1.7976931348623157e308],
    ['a sum with 17 digits', 'UPDATE sample SET amount = 0.1 + 0.2 WHERE id = $1', 0.1 + 0.2],
    ['a blob', "UPDATE sample SET note = x'00ff' WHERE id = $1", undefined],
  ])('rows holding %s are read through the bridge as they are', async (_case, change, amount) => {
    await table(TEXTS);
    await rawExecute(change, ['b']);

    const { plain, compact, statements } = await bothReads();

    expect(compact).toEqual(plain);
    if (amount !== undefined) expect(compact[1]?.amount).toBe(amount);
    expect(statements).toBe(2);
  });

  it('sets the columns the condition fixes without sending them, and answers no rows as an empty list', async () => {
    await table([['a', 'p1', '2.5', 'n', 1]]);

    expect((await bothReads({ owner: 'p1' })).compact).toEqual([{ id: 'a', owner: 'p1', amount: '2.5', note: 'n', count: 1 }]);
    await rawExecute('DELETE FROM sample');
    expect((await bothReads()).compact).toEqual([]);
  });
});
