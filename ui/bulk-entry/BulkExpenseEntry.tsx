// The bulk grid for all expenses of the current portfolio.

import {
  EXPENSE_CATEGORIES,
  ExpenseFrequencyLabels,
  getExpenseCategoryLabel,
  validateExpenseRow,
  type Liability,
  type CurrencyCode,
  type Expense,
} from '../shared/domain';
import { useLiabilities } from '../shared/store';
import { categoryOptions, createDropdownColumn, labelledOptions, textColumn, type BulkColumn } from './cells';
import { linkedLiabilityColumn } from './linkColumns';
import { itemColumns, linkingColumns, type ItemGridKind } from './ItemGrid';
import { blankRow, type BulkEntryKind, type BulkEntryRow } from './rowModel';

const EXPENSE_KIND: BulkEntryKind<Expense> = {
  entityType: 'EXPENSE',
  nameField: 'name',
  amountField: 'amount',
  validate: validateExpenseRow,
};

const CATEGORIES = categoryOptions(EXPENSE_CATEGORIES, getExpenseCategoryLabel);

const FREQUENCIES = labelledOptions(Object.entries(ExpenseFrequencyLabels));

const YES_NO = labelledOptions([
  ['true', 'Yes'],
  ['false', 'No'],
]);

// The empty choice reads "No" and is stored as false, so an unset flag is never saved as missing.
function flagColumn(key: 'isDiscretionary' | 'isDeductible', name: string): BulkColumn<Expense> {
  return createDropdownColumn<Expense>(
    key,
    name,
    YES_NO,
    { width: 120, allowEmpty: true, placeholder: 'No' },
    (text) => text === 'true',
  );
}

export function createEmptyExpenseRow(currency: CurrencyCode): BulkEntryRow<Expense> {
  return blankRow<Expense>({
    name: '',
    category: 'HOUSING',
    amount: 0,
    currency,
    frequency: 'MONTHLY',
  });
}

export function expenseColumns(liabilities: readonly Liability[]): BulkColumn<Expense>[] {
  return [
    ...itemColumns<Expense>(CATEGORIES, 'amount', 'Amount *'),
    createDropdownColumn<Expense>('frequency', 'Frequency *', FREQUENCIES, { width: 120 }),
    flagColumn('isDiscretionary', 'Discretionary'),
    flagColumn('isDeductible', 'Tax Deductible'),
    ...linkedLiabilityColumn<Expense>(liabilities),
    textColumn<Expense>('description', 'Description', 200),
    textColumn<Expense>('notes', 'Notes', 200),
  ];
}

export const EXPENSE_GRID: ItemGridKind<Expense> = {
  rows: EXPENSE_KIND,
  title: 'Bulk Expense Entry',
  failureLogText: 'Failed to save expenses:',
  useColumns: linkingColumns(() => useLiabilities().liabilities, expenseColumns),
  newRow: createEmptyExpenseRow,
};
