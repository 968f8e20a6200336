// @vitest-environment jsdom
// The liability, income and expense grids: their columns and new rows, and a
// copy saved through the liabilities page into the real database
// (ridgeward-devhost).
import './testing/iteratorHelpers';
import { cleanup, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { liabilityInput, selectNewPortfolio, storeHostForFile } from '../../tests/page/state/support';
import { invoke } from '../services/bridge';
import { DATABASE_URL } from '../services/database';
import type { RenderCellProps } from 'react-data-grid';
import {
  EXPENSE_CATEGORIES,
  getExpenseCategoryLabel,
  getIncomeCategoryLabel,
  getLiabilityCategoryLabel,
  INCOME_CATEGORIES,
  LIABILITY_CATEGORIES,
  type Asset,
  type Liability,
} from '../shared/domain';
import { getStore } from '../shared/store';
import { Liabilities } from '../views/Liabilities/Liabilities';
import { createEmptyExpenseRow, expenseColumns } from './BulkExpenseEntry';
import { createEmptyIncomeRow, incomeColumns } from './BulkIncomeEntry';
import { createEmptyLiabilityRow, liabilityColumns } from './BulkLiabilityEntry';
import type { BulkColumn } from './cells';
import type { BulkEntryRow } from './rowModel';

storeHostForFile();

const house = { id: 'a1', description: 'House', category: 'REAL_ESTATE' } as Asset;
const loan = { id: 'l1', name: 'Car loan', category: 'LOANS' } as Liability;
const headers = (columns: readonly { name: unknown }[]) => columns.slice(2).map((c) => c.name);

describe('columns and new rows', () => {
  it.each([
    [
      'liabilities link an asset only while there is one',
      headers(liabilityColumns([])),
      headers(liabilityColumns([house])),
      'Linked Asset',
    ],
    [
      'incomes link an asset only while there is one',
      headers(incomeColumns([])),
      headers(incomeColumns([house])),
      'Linked Asset',
    ],
    [
      'expenses link a liability only while there is one',
      headers(expenseColumns([])),
      headers(expenseColumns([loan])),
      'Linked Liability',
    ],
  ])('%s', (_case, without, withLink, link) => {
    expect(without).not.toContain(link);
    expect(withLink.filter((header) => header !== link)).toEqual(without);
  });

  it.each([
    [
      'liability',
      createEmptyLiabilityRow('EUR'),
      { name: '', category: 'LOANS', currentBalance: 0, currency: 'EUR', interestType: 'NONE' },
    ],
    [
      'income',
      createEmptyIncomeRow('EUR'),
      { name: '', category: 'SALARY', amount: 0, currency: 'EUR', frequency: 'ANNUAL', isTaxable: true },
    ],
    [
      'expense',
      createEmptyExpenseRow('EUR'),
      { name: '', category: 'HOUSING', amount: 0, currency: 'EUR', frequency: 'MONTHLY' },
    ],
  ])('a new %s row holds its defaults and nothing else', (_case, row, fields) => {
    const { rowId, ...rest } = row;
    expect(rowId).toMatch(/^[0-9a-f-]{36}$/);
    expect(rest).toEqual({ ...fields, validationErrors: [], isDirty: false, isTouched: false });
  });
});

describe('cells show labels, never codes', () => {
  const cellText = <T,>(columns: readonly BulkColumn<T>[], key: string, row: Record<string, unknown>): string => {
    const column = columns.find((c) => c.key === key)!;
    const props = { row, column, rowIdx: 0, isCellEditable: true, tabIndex: -1, onRowChange: () => {} };
    const { container, unmount } = render(
      <>{column.renderCell!(props as unknown as RenderCellProps<BulkEntryRow<T>>)}</>,
    );
    const text = container.textContent ?? '';
    unmount();
    return text;
  };
  const cases = [
    ...LIABILITY_CATEGORIES.map(
      (code) => ['liability', code, getLiabilityCategoryLabel(code), liabilityColumns([house])] as const,
    ),
    ...INCOME_CATEGORIES.map((code) => ['income', code, getIncomeCategoryLabel(code), incomeColumns([house])] as const),
    ...EXPENSE_CATEGORIES.map(
      (code) => ['expense', code, getExpenseCategoryLabel(code), expenseColumns([loan])] as const,
    ),
  ];

  // Guards against "LOANS" or "MORTGAGES" in the cell right after "Mortgages" was picked from its own list.
  it.each(cases)('a %s of %s reads %s', (_kind, code, label, columns) => {
    expect(cellText<unknown>(columns, 'category', { category: code })).toBe(label);
  });

  it('linked records are named with their category labels', () => {
    expect(cellText(liabilityColumns([house]), 'linkedAssetId', { linkedAssetId: 'a1' })).toBe('House (Real Estate)');
    expect(cellText(expenseColumns([loan]), 'linkedLiabilityId', { linkedLiabilityId: 'l1' })).toBe('Car loan (Loans)');
  });
});

describe('liability grid over the page', () => {
  beforeEach(async () => {
    const portfolio = await selectNewPortfolio('Main');
    await getStore()
      .getState()
      .addLiability(liabilityInput(portfolio.id, 'Car loan', 9000));
  });
  afterEach(cleanup);

  const stored = () =>
    invoke('plugin:sql|select', {
      db: DATABASE_URL,
      query: 'SELECT description, current_balance FROM liabilities ORDER BY created_at',
      values: [],
    });

  it('saves a copy as a new liability and leaves the one it copies as it was', async () => {
    render(<Liabilities />);
    await userEvent.click(await screen.findByRole('button', { name: 'Bulk Edit' }));
    await screen.findByRole('heading', { name: 'Bulk Liability Entry (Edit Mode)' });
    await userEvent.click(screen.getByRole('checkbox', { name: 'Select All' }));
    await userEvent.click(screen.getByRole('button', { name: 'Copy Selected (1)' }));
    await userEvent.click(screen.getByRole('button', { name: 'Save (1)' }));
    await waitFor(() => expect(screen.queryByRole('heading', { name: /Bulk Liability Entry/ })).toBeNull());
    expect(await stored()).toEqual([
      { description: 'Car loan', current_balance: 9000 },
      { description: 'Car loan', current_balance: 9000 },
    ]);
  });
});
