import { describe, expect, it, vi } from 'vitest';

import { keySession } from '../../../ui/services/crypto';
import { SealedBytes } from '../../../ui/services/crypto/sealedBytes';
import { databaseService, getDatabase, type SqlValue } from '../../../ui/services/database';
import { selectCompact, type CompactRow } from '../../../ui/services/database/compactSelect';
import { storageHostForFile } from '../state/support';
import { KEY, rawExecute, sampleAsset, samplePortfolio } from './fixtures';

storageHostForFile();

const COLUMNS = ['id', 'owner', 'amount', 'note', 'count'];

async function table(rows: SqlValue[][]): Promise<void> {
  await rawExecute('CREATE TABLE IF NOT EXISTS sample (id TEXT, owner TEXT, amount, note, count INTEGER)');
  await rawExecute('DELETE FROM sample');
  for (const row of rows) await rawExecute('INSERT INTO sample VALUES ($1, $2, $3, $4, $5)', row);
}

/**
 * The compact read in pages and, for comparison, the plain SELECT of the same
 * rows; with the pages and, for each page, how many statements had been sent
 * when it was handed over.
 */
async function bothReads({
  known,
  sealed,
  pageRows = 100,
}: { known?: Record<string, string>; sealed?: string[]; pageRows?: number } = {}) {
  const db = await getDatabase();
  const plain = await db.select(`SELECT ${COLUMNS.join(', ')} FROM sample WHERE owner = $1 ORDER BY rowid`, ['p1']);
  const select = vi.spyOn(db, 'selectPacked');
  const pages: CompactRow[][] = [];
  const sentBefore: number[] = [];
  const query = { table: 'sample', columns: COLUMNS, where: 'owner = $1', values: ['p1'], known, sealed, pageRows };
  await selectCompact(db, query, (page) => {
    pages.push(page);
    sentBefore.push(select.mock.calls.length);
  });
  const statements = select.mock.calls.length;
  select.mockRestore();
  return { plain, compact: pages.flat(), pages, sentBefore, statements };
}

const TEXTS: SqlValue[][] = [
  ['a', 'p1', 'IV8charsAAAAAAAA:Y2lwaGVydGV4dA==', 'quote " backslash \\ tab \t line\nend', 3],
  ['b', 'p1', '12.5', 'Ferienhaus – Anteil 🏠', -7],
  ['c', 'p1', null, null, null],
  ['d', 'p1', '', '', 2 ** 53],
  ['e', 'p2', 'another owner', 'x', 1],
  ['f', 'p1', '7', 'last', 0],
];

describe('selectCompact', () => {
  it('answers text, integer and empty cells exactly as a plain SELECT does, in one statement', async () => {
    await table(TEXTS);

    const { plain, compact, statements } = await bothReads();

    expect(compact).toEqual(plain);
    expect(compact).toHaveLength(5);
    expect(statements).toBe(1);
  });

  it.each([
    ['a real number', 'UPDATE sample SET amount = 1.7976931348623157e308 WHERE id = $1', 1.7976931348623157e308],
    ['a sum with 17 digits', 'UPDATE sample SET amount = 0.1 + 0.2 WHERE id = $1', 0.1 + 0.2],
    ['an infinity', 'UPDATE sample SET amount = 9e999 WHERE id = $1', null],
    ['a blob', "UPDATE sample SET note = x'00ff' WHERE id = $1", '12.5'],
    ['a text that is not UTF-8', "UPDATE sample SET note = CAST(x'61ff62' AS TEXT) WHERE id = $1", '12.5'],
  ])('answers rows holding %s exactly as a plain SELECT does', async (_case, change, amount) => {
    await table(TEXTS);
    await rawExecute(change, ['b']);

    const { plain, compact, statements } = await bothReads();

    expect(compact).toEqual(plain);
    expect(compact[1]?.amount).toBe(amount);
    expect(statements).toBe(1);
  });

  it('hands a stored encrypted value over as its bytes in the sealed columns only, and every other text as it is', async () => {
    await table(TEXTS);
    await rawExecute(
      "UPDATE sample SET note = 'AAECAwQFBgcICQoL:AAECAwQFBgcICQoLDA0ODw==', amount = 'AA==:AAE=' WHERE id = 'c'",
    );

    const { plain, compact } = await bothReads({ sealed: ['amount', 'note'] });

    const [a, , c] = compact;
    // Too short for a stored value, though two Base64 runs: a text.
    expect(a?.amount).toBe('IV8charsAAAAAAAA:Y2lwaGVydGV4dA==');
    expect(c?.amount).toBe('AA==:AAE=');
    expect(c?.note).toBeInstanceOf(SealedBytes);
    expect(String(c?.note)).toBe('AAECAwQFBgcICQoL:AAECAwQFBgcICQoLDA0ODw==');
    expect(compact.map((row) => ({ ...row, note: String(row.note) }))).toEqual(
      plain.map((row) => ({ ...row, note: String(row.note) })),
    );
    expect((await bothReads()).compact).toEqual(plain);
  });

  it('hands the rows over in pages in rowid order, with up to three pages asked for ahead', async () => {
    await table(TEXTS);

    const { plain, compact, pages, sentBefore } = await bothReads({ pageRows: 2 });
    const single = await bothReads({ pageRows: 1 });

    expect(compact).toEqual(plain);
    expect(pages.map((page) => page.map((row) => row.id))).toEqual([['a', 'b'], ['c', 'd'], ['f']]);
    expect(sentBefore).toEqual([3, 3, 3]);
    expect(single.pages.map((page) => page.map((row) => row.id))).toEqual([['a'], ['b'], ['c'], ['d'], ['f']]);
    expect(single.sentBefore).toEqual([4, 5, 5, 5, 5]);
  });

  it('sets the columns the condition fixes without sending them, and answers no rows as one empty page', async () => {
    await table([['a', 'p1', '2.5', 'n', 1]]);

    expect((await bothReads({ known: { owner: 'p1' } })).compact).toEqual([
      { id: 'a', owner: 'p1', amount: '2.5', note: 'n', count: 1 },
    ]);
    await rawExecute('DELETE FROM sample');
    expect((await bothReads()).pages).toEqual([[]]);
  });
});

describe('a long item list', () => {
  it('holds an item once when it is saved again while its list is read in pages', async () => {
    keySession.open(KEY);
    const portfolio = samplePortfolio();
    await databaseService.savePortfolio(portfolio);
    const assets = Array.from({ length: 2_001 }, (_, i) => ({
      ...sampleAsset(),
      id: `00000000-0000-4000-8000-${String(i).padStart(12, '0')}`,
      description: `Holding ${String(i).padStart(4, '0')}`,
    }));
    await databaseService.saveAssetChanges({ created: assets, updated: [], deletedIds: [] });
    const db = await getDatabase();
    const select = db.selectPacked.bind(db);
    let pagesAsked = 0;
    // After the first page was asked for, and before the last, the first
    // asset is saved again: it gets a new rowid, after every other row's.
    vi.spyOn(db, 'selectPacked').mockImplementation(async (query, values) => {
      pagesAsked += 1;
      if (pagesAsked === 2) await databaseService.saveAsset({ ...assets[0]!, description: 'Holding 0000 renamed' });
      return select(query, values);
    });

    const read = await databaseService.getAssets(portfolio.id);

    expect(read).toHaveLength(2_001);
    expect(read.filter((asset) => asset.id === assets[0]!.id).map((asset) => asset.description)).toEqual([
      'Holding 0000 renamed',
    ]);
  });
});
