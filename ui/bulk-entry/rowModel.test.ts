import { describe, expect, it } from 'vitest';
import { validateExpenseRow, type Expense } from '../shared/domain';
import { createEmptyExpenseRow } from './BulkExpenseEntry';
import {
  applyCommittedChange,
  copySelectedRows,
  editModeEntries,
  hasUnsendableEdits,
  parsePercentage,
  rowClassOf,
  summarize,
  withoutStoredRows,
  type BulkEntryKind,
  type BulkEntryRow,
} from './rowModel';

const KIND: BulkEntryKind<Expense> = {
  entityType: 'EXPENSE',
  nameField: 'name',
  amountField: 'amount',
  validate: validateExpenseRow,
};

const row = (fields: Partial<BulkEntryRow<Expense>>): BulkEntryRow<Expense> => ({
  ...createEmptyExpenseRow('USD'),
  ...fields,
});
const commit = (rows: BulkEntryRow<Expense>[], index: number, fields: Partial<BulkEntryRow<Expense>>) =>
  applyCommittedChange(
    rows,
    rows.map((r, i) => (i === index ? { ...r, ...fields } : r)),
    KIND,
    'USD',
  );

describe('parsePercentage', () => {
  it.each([
    ['above 100 is clamped', '150', 100],
    ['below 0 is clamped', '-5', 0],
    ['a percent sign is dropped', '12.5%', 12.5],
    ['a lone minus sign', '-', null],
    ['empty', '', null],
  ])('%s', (_case, text, expected) => expect(parsePercentage(text)).toBe(expected));
});

describe('committed change', () => {
  it('a typed name makes only that row dirty, touched and validated', () => {
    const rows = [row({ rowId: 'a' }), row({ rowId: 'b' })];
    const next = commit(rows, 0, { name: 'Rent' });
    expect(next[0]).toMatchObject({ isDirty: true, isTouched: true, validationErrors: [] });
    expect(next[1]).toBe(rows[1]);
    expect(summarize(next, KIND, 'USD')).toMatchObject({ totalRows: 2, validRows: 1, errorRows: 0 });
  });

  it('committing an unchanged value leaves the row as it was', () => {
    const rows = [row({ rowId: 'a' })];
    expect(commit(rows, 0, { name: '' })[0]).toBe(rows[0]);
  });

  it('clearing a touched name is an error counted in the toolbar and left out of the total', () => {
    const named = commit([row({ rowId: 'a', amount: 100 })], 0, { name: 'Rent' });
    const cleared = commit(named, 0, { name: '' });
    expect(rowClassOf(cleared[0]!)).toContain('bulk-entry-row-error');
    expect(summarize(cleared, KIND, 'USD')).toMatchObject({ errorRows: 1, validRows: 0, totalValue: 0 });
  });

  it('a foreign currency is a warning and still counts as valid', () => {
    const next = commit([row({ rowId: 'a', amount: 10 })], 0, { name: 'Trip', currency: 'EUR' });
    expect(rowClassOf(next[0]!)).toBe('bulk-entry-row-warning bulk-entry-row-dirty');
    // Without a rate its amount stays out of the dollar total, and is counted.
    expect(summarize(next, KIND, 'USD')).toMatchObject({ validRows: 1, totalValue: 0, unconvertedRows: 1 });
  });
});

describe('grid total in the base currency', () => {
  const touched = (amount: number, currency: Expense['currency']) =>
    row({ rowId: crypto.randomUUID(), name: 'Item', amount, currency, isTouched: true });
  it.each<[string, Expense['currency'], BulkEntryRow<Expense>[], Record<string, number>, number, number]>([
    [
      'yen and francs without rates: the yen only',
      'JPY',
      [touched(300_000, 'JPY'), touched(12_500, 'CHF')],
      {},
      300_000,
      1,
    ],
    [
      'yen and francs with both rates',
      'JPY',
      [touched(300_000, 'JPY'), touched(12_500, 'CHF')],
      { USD: 1, JPY: 150, CHF: 0.9 },
      300_000 + (12_500 / 0.9) * 150,
      0,
    ],
    [
      'a rate missing for one of two',
      'CHF',
      [touched(9_079, 'CHF'), touched(100, 'GBP')],
      { USD: 1, CHF: 0.9 },
      9_079,
      1,
    ],
    [
      'a refused negative row stays out; dollars converted',
      'EUR',
      [touched(-500, 'EUR'), touched(200, 'USD')],
      { USD: 1, EUR: 0.5 },
      100,
      0,
    ],
    ['only foreign rows without rates', 'USD', [touched(10, 'EUR')], {}, 0, 1],
  ])('%s', (_case, base, rows, rates, total, unconverted) => {
    const summary = summarize(rows, KIND, base, rates);
    expect(summary.totalValue).toBeCloseTo(total, 6);
    expect(summary.unconvertedRows).toBe(unconverted);
  });
});

describe('copy selected', () => {
  it('inserts each copy right below its row, new id, no stored id, dirty and validated', () => {
    const rows = [
      row({ rowId: 'a', entityId: 'a', name: 'One' }),
      row({ rowId: 'b' }),
      row({ rowId: 'c', name: 'Three' }),
    ];
    let n = 0;
    const next = copySelectedRows(rows, new Set(['a', 'c']), KIND, 'USD', () => `copy-${++n}`);
    expect(next.map((r) => r.rowId)).toEqual(['a', 'copy-1', 'b', 'c', 'copy-2']);
    expect(next[1]).toMatchObject({ name: 'One', isDirty: true, isTouched: true, isMarkedForDeletion: false });
    expect(next[1]!.entityId).toBeUndefined();
  });
});

describe('edit-mode entries', () => {
  it('sends dirty rows only: deletions by id, updates with id, new rows without; faulty and unsaved marks dropped', () => {
    const stored = (id: string, fields: Partial<BulkEntryRow<Expense>> = {}) =>
      row({ rowId: id, entityId: id, name: id, isTouched: true, ...fields });
    const rows = [
      stored('kept'),
      stored('changed', { isDirty: true, amount: 5 }),
      stored('gone', { isDirty: true, isMarkedForDeletion: true }),
      row({ rowId: 'added-then-marked', name: 'x', isDirty: true, isMarkedForDeletion: true }),
      row({ rowId: 'added', name: 'New', isDirty: true, isTouched: true }),
      stored('faulty', {
        isDirty: true,
        validationErrors: [{ field: 'name', isValid: false, message: 'Name is required', severity: 'error' }],
      }),
    ];
    const plan = editModeEntries(rows, KIND);
    expect(plan.map(({ rowId }) => rowId)).toEqual(['changed', 'gone', 'added']);
    const entries = plan.map(({ entry }) => entry);
    expect(entries).toEqual([
      expect.objectContaining({ id: 'changed', amount: 5 }),
      { id: 'gone', isMarkedForDeletion: true },
      expect.not.objectContaining({ id: expect.anything() }),
    ]);
    expect(entries[2]).toMatchObject({ name: 'New' });
    expect(Object.keys(entries[0]!)).not.toContain('rowId');
  });

  it('sends the copy of a stored record without its id, so saving creates a new record', () => {
    const stored = row({ rowId: 'e1', entityId: 'e1', id: 'e1', name: 'Rent', isTouched: true });
    const rows = copySelectedRows([stored], new Set(['e1']), KIND, 'USD', () => 'copy');
    expect(editModeEntries(rows, KIND).map(({ entry }) => entry)).toEqual([
      expect.not.objectContaining({ id: expect.anything() }),
    ]);
  });

  it('finds dirty rows that stay unsent for their errors, but not marked ones', () => {
    const error = { field: 'name', isValid: false, message: 'Name is required', severity: 'error' } as const;
    expect(hasUnsendableEdits([row({ rowId: 'a', isDirty: true, validationErrors: [error] })], KIND)).toBe(true);
    expect(
      hasUnsendableEdits(
        [row({ rowId: 'b', isDirty: true, isMarkedForDeletion: true, validationErrors: [error] })],
        KIND,
      ),
    ).toBe(false);
    expect(hasUnsendableEdits([row({ rowId: 'c', name: 'Rent', isDirty: true })], KIND)).toBe(false);
  });
});

describe('after a partly failed save', () => {
  it('takes out the rows whose record was created or deleted, keeps failed and updated ones', () => {
    const stored = (id: string, fields: Partial<BulkEntryRow<Expense>> = {}) =>
      row({ rowId: id, entityId: id, name: id, isTouched: true, isDirty: true, ...fields });
    const rows = [
      row({ rowId: 'created', name: 'New', isDirty: true, isTouched: true }),
      row({ rowId: 'not-created', name: 'Other', isDirty: true, isTouched: true }),
      stored('updated', { amount: 7 }),
      stored('deleted', { isMarkedForDeletion: true }),
      stored('not-deleted', { isMarkedForDeletion: true }),
    ];
    const plan = editModeEntries(rows, KIND);
    const remaining = withoutStoredRows(rows, plan, [true, false, true, true, false]);
    expect(remaining.map(({ rowId }) => rowId)).toEqual(['not-created', 'updated', 'not-deleted']);
  });
});
