// The bulk grid for all incomes of the current portfolio.

import { useMemo } from 'react';
import { validateIncomeRow, type Asset, type CurrencyCode, type Income } from '../shared/domain';
import type { BulkSaveEntry, BulkSaveResult } from '../shared/forms';
import { getSupportedCurrencies } from '../shared/format';
import { useAssets } from '../shared/store';
import { BulkEntryEditor } from './BulkEntryEditor';
import { amountColumn, codeOptions, createDropdownColumn, labelledOptions, leadingColumns, percentColumn, textColumn, type BulkColumn } from './cells';
import { linkedAssetColumn } from './linkColumns';
import { touchStartingRows, type BulkEntryKind, type BulkEntryRow } from './rowModel';

const INCOME_KIND: BulkEntryKind<Income> = {
  entityType: 'INCOME',
  nameField: 'name',
  amountField: 'amount',
  validate: validateIncomeRow,
};

const CATEGORIES = labelledOptions([
  ['SALARY', 'Salary'],
  ['BONUS', 'Bonus'],
  ['DIVIDENDS', 'Dividends'],
  ['INTEREST', 'Interest'],
  ['RENTAL', 'Rental Income'],
  ['BUSINESS', 'Business Income'],
  ['CAPITAL_GAINS', 'Capital Gains'],
  ['DISTRIBUTIONS', 'Distributions'],
  ['SOCIAL_SECURITY', 'Social Security'],
  ['PENSION', 'Pension'],
  ['ANNUITY', 'Annuity'],
  ['OTHER', 'Other'],
]);

const FREQUENCIES = labelledOptions([
  ['ONE_TIME', 'One Time'],
  ['MONTHLY', 'Monthly'],
  ['QUARTERLY', 'Quarterly'],
  ['SEMI_ANNUAL', 'Semi-Annual'],
  ['ANNUAL', 'Annual'],
  ['IRREGULAR', 'Irregular'],
]);

export function createEmptyIncomeRow(currency: CurrencyCode): BulkEntryRow<Income> {
  return {
    rowId: crypto.randomUUID(),
    validationErrors: [],
    isDirty: false,
    isTouched: false,
    name: '',
    category: 'SALARY',
    amount: 0,
    currency,
    frequency: 'ANNUAL',
    isTaxable: true,
  };
}

export function incomeColumns(assets: readonly Asset[]): BulkColumn<Income>[] {
  return [
    ...leadingColumns<Income>(),
    textColumn<Income>('name', 'Name *', 200),
    createDropdownColumn<Income>('category', 'Category *', CATEGORIES, { width: 150 }),
    amountColumn<Income>('amount', 'Amount *', 150),
    createDropdownColumn<Income>('currency', 'Currency *', codeOptions(getSupportedCurrencies()), { width: 100 }),
    createDropdownColumn<Income>('frequency', 'Frequency *', FREQUENCIES, { width: 120 }),
    percentColumn<Income>('taxRate', 'Tax Rate %', 110),
    ...linkedAssetColumn<Income>(assets),
    textColumn<Income>('description', 'Description', 200),
    textColumn<Income>('notes', 'Notes', 200),
  ];
}

export interface BulkIncomeEntryProps {
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Income>[]) => Promise<BulkSaveResult>;
  isEditMode?: boolean;
  existingIncomes?: readonly Omit<BulkEntryRow<Income>, 'isTouched'>[];
}

export function BulkIncomeEntry({ existingIncomes = [], isEditMode = false, ...props }: BulkIncomeEntryProps) {
  const { assets } = useAssets();
  const columns = useMemo(() => incomeColumns(assets), [assets]);
  const startingRows = useMemo(() => touchStartingRows(existingIncomes), [existingIncomes]);
  return (
    <BulkEntryEditor<Income>
      {...props}
      kind={INCOME_KIND}
      title="Bulk Income Entry"
      columns={columns}
      isEditMode={isEditMode}
      startingRows={startingRows}
      newRow={() => createEmptyIncomeRow(props.portfolioCurrency)}
      failureLogText="Failed to save incomes:"
    />
  );
}
