// The bulk grid for all liabilities of the current portfolio.

import {
  getLiabilityCategoryLabel,
  LIABILITY_CATEGORIES,
  validateLiabilityRow,
  type Asset,
  type CurrencyCode,
  type Liability,
} from '../shared/domain';
import { useAssets } from '../shared/store';
import { categoryOptions, percentColumn, textColumn, type BulkColumn } from './cells';
import { linkedAssetColumn } from './linkColumns';
import { itemColumns, linkingColumns, type ItemGridKind } from './ItemGrid';
import { blankRow, type BulkEntryKind, type BulkEntryRow } from './rowModel';

const LIABILITY_KIND: BulkEntryKind<Liability> = {
  entityType: 'LIABILITY',
  nameField: 'name',
  amountField: 'currentBalance',
  validate: validateLiabilityRow,
};

const CATEGORIES = categoryOptions(LIABILITY_CATEGORIES, getLiabilityCategoryLabel);

export function createEmptyLiabilityRow(currency: CurrencyCode): BulkEntryRow<Liability> {
  return blankRow<Liability>({
    name: '',
    category: 'LOANS',
    currentBalance: 0,
    currency,
    interestType: 'NONE',
  });
}

export function liabilityColumns(assets: readonly Asset[]): BulkColumn<Liability>[] {
  return [
    ...itemColumns<Liability>(CATEGORIES, 'currentBalance', 'Balance *'),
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
  useColumns: linkingColumns(() => useAssets().assets, liabilityColumns),
  newRow: createEmptyLiabilityRow,
};
