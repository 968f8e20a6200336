// The bulk grid for all incomes of the current portfolio.

import {
  getIncomeCategoryLabel,
  INCOME_CATEGORIES,
  IncomeFrequencyLabels,
  validateIncomeRow,
  type Asset,
  type CurrencyCode,
  type Income,
} from '../shared/domain';
import { useAssets } from '../shared/store';
import {
  categoryOptions,
  createDropdownColumn,
  labelledOptions,
  percentColumn,
  textColumn,
  type BulkColumn,
} from './cells';
import { linkedAssetColumn } from './linkColumns';
import { itemColumns, linkingColumns, type ItemGridKind } from './ItemGrid';
import { blankRow, type BulkEntryKind, type BulkEntryRow } from './rowModel';

const INCOME_KIND: BulkEntryKind<Income> = {
  entityType: 'INCOME',
  nameField: 'name',
  amountField: 'amount',
  validate: validateIncomeRow,
};

const CATEGORIES = categoryOptions(INCOME_CATEGORIES, getIncomeCategoryLabel);

const FREQUENCIES = labelledOptions(Object.entries(IncomeFrequencyLabels));

export function createEmptyIncomeRow(currency: CurrencyCode): BulkEntryRow<Income> {
  return blankRow<Income>({
    name: '',
    category: 'SALARY',
    amount: 0,
    currency,
    frequency: 'ANNUAL',
    isTaxable: true,
  });
}

export function incomeColumns(assets: readonly Asset[]): BulkColumn<Income>[] {
  return [
    ...itemColumns<Income>(CATEGORIES, 'amount', 'Amount *'),
    createDropdownColumn<Income>('frequency', 'Frequency *', FREQUENCIES, { width: 120 }),
    percentColumn<Income>('taxRate', 'Tax Rate %', 110),
    ...linkedAssetColumn<Income>(assets),
    textColumn<Income>('description', 'Description', 200),
    textColumn<Income>('notes', 'Notes', 200),
  ];
}

export const INCOME_GRID: ItemGridKind<Income> = {
  rows: INCOME_KIND,
  title: 'Bulk Income Entry',
  failureLogText: 'Failed to save incomes:',
  useColumns: linkingColumns(() => useAssets().assets, incomeColumns),
  newRow: createEmptyIncomeRow,
};
