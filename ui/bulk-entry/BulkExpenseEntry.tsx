// The bulk grid for all expenses of the current portfolio.

import { useMemo } from 'react';
import { validateExpenseRow, type Liability, type CurrencyCode, type Expense } from '../shared/domain';
import { getSupportedCurrencies } from '../shared/format';
import { useLiabilities } from '../shared/store';
import { amountColumn, codeOptions, createDropdownColumn, labelledOptions, leadingColumns, textColumn, type BulkColumn } from './cells';
import { linkedLiabilityColumn } from './linkColumns';
import type { ItemGridKind } from './ItemGrid';
import type { BulkEntryKind, BulkEntryRow } from './rowModel';

const EXPENSE_KIND: BulkEntryKind<Expense> = {
  entityType: 'EXPENSE',
  nameField: 'name',
  amountField: 'amount',
  validate: validateExpenseRow,
};

const CATEGORIES = labelledOptions([
  ['HOUSING', 'Housing'],
  ['UTILITIES', 'Utilities'],
  ['TRANSPORTATION', 'Transportation'],
  ['FOOD', 'Food'],
  ['HEALTHCARE', 'Healthcare'],
  ['INSURANCE', 'Insurance'],
  ['TAXES', 'Taxes'],
  ['DEBT_SERVICE', 'Debt Service'],
  ['EDUCATION', 'Education'],
  ['ENTERTAINMENT', 'Entertainment'],
  ['CHARITABLE', 'Charitable'],
  ['PROFESSIONAL', 'Professional Fees'],
  ['PERSONAL', 'Personal'],
  ['HOUSEHOLD', 'Household'],
  ['OTHER', 'Other'],
]);

const FREQUENCIES = labelledOptions([
  ['ONE_TIME', 'One Time'],
  ['MONTHLY', 'Monthly'],
  ['QUARTERLY', 'Quarterly'],
  ['SEMI_ANNUAL', 'Semi-Annual'],
  ['ANNUAL', 'Annual'],
  ['VARIABLE', 'Variable'],
]);

const YES_NO = labelledOptions([
  ['true', 'Yes'],
  ['false', 'No'],
]);

// The empty choice reads "No" and is stored as false, so an unset flag is never saved as missing.
function flagColumn(key: 'isDiscretionary' | 'isDeductible', name: string): BulkColumn<Expense> {
  return createDropdownColumn<Expense>(key, name, YES_NO, { width: 120, allowEmpty: true, placeholder: 'No' }, (text) => text === 'true');
}

export function createEmptyExpenseRow(currency: CurrencyCode): BulkEntryRow<Expense> {
  return {
    rowId: crypto.randomUUID(),
    validationErrors: [],
    isDirty: false,
    isTouched: false,
    name: '',
    category: 'HOUSING',
    amount: 0,
    currency,
    frequency: 'MONTHLY',
  };
}

export function expenseColumns(liabilities: readonly Liability[]): BulkColumn<Expense>[] {
  return [
    ...leadingColumns<Expense>(),
    textColumn<Expense>('name', 'Name *', 200),
    createDropdownColumn<Expense>('category', 'Category *', CATEGORIES, { width: 150 }),
    amountColumn<Expense>('amount', 'Amount *', 150),
    createDropdownColumn<Expense>('currency', 'Currency *', codeOptions(getSupportedCurrencies()), { width: 100 }),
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
  useColumns: () => {
    const { liabilities } = useLiabilities();
    return useMemo(() => expenseColumns(liabilities), [liabilities]);
  },
  newRow: createEmptyExpenseRow,
};
