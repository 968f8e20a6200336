// The bulk grid for all liabilities of the current portfolio.

import { useMemo } from 'react';
import { validateLiabilityRow, type Asset, type CurrencyCode, type Liability } from '../shared/domain';
import { getSupportedCurrencies } from '../shared/format';
import { useAssets } from '../shared/store';
import { amountColumn, codeOptions, createDropdownColumn, labelledOptions, leadingColumns, percentColumn, textColumn, type BulkColumn } from './cells';
import { linkedAssetColumn } from './linkColumns';
import type { ItemGridKind } from './ItemGrid';
import type { BulkEntryKind, BulkEntryRow } from './rowModel';

const LIABILITY_KIND: BulkEntryKind<Liability> = {
  entityType: 'LIABILITY',
  nameField: 'name',
  amountField: 'currentBalance',
  validate: validateLiabilityRow,
};

const CATEGORIES = labelledOptions([
  ['LOANS', 'Loans'],
  ['MORTGAGES', 'Mortgages'],
  ['DEBT', 'Debt'],
  ['DEFERRED', 'Deferred'],
  ['TAXES', 'Taxes'],
  ['UNFUNDED_COMMITMENT', 'Unfunded Commitment'],
  ['OTHER', 'Other'],
]);

export function createEmptyLiabilityRow(currency: CurrencyCode): BulkEntryRow<Liability> {
  return {
    rowId: crypto.randomUUID(),
    validationErrors: [],
    isDirty: false,
    isTouched: false,
    name: '',
    category: 'LOANS',
    currentBalance: 0,
    currency,
    interestType: 'NONE',
  };
}

export function liabilityColumns(assets: readonly Asset[]): BulkColumn<Liability>[] {
  return [
    ...leadingColumns<Liability>(),
    textColumn<Liability>('name', 'Name *', 200),
    createDropdownColumn<Liability>('category', 'Category *', CATEGORIES, { width: 150 }),
    amountColumn<Liability>('currentBalance', 'Balance *', 150),
    createDropdownColumn<Liability>('currency', 'Currency *', codeOptions(getSupportedCurrencies()), { width: 100 }),
    percentColumn<Liability>('interestRate', 'Interest Rate %', 130),
    textColumn<Liability>('description', 'Description', 200),
    ...linkedAssetColumn<Liability>(assets),
    textColumn<Liability>('notes', 'Notes', 200),
  ];
}

export const LIABILITY_GRID: ItemGridKind<Liability> = {
  rows: LIABILITY_KIND,
  title: 'Bulk Liability Entry',
  failureLogText: 'Failed to save liabilities:',
  useColumns: () => {
    const { assets } = useAssets();
    return useMemo(() => liabilityColumns(assets), [assets]);
  },
  newRow: createEmptyLiabilityRow,
};
