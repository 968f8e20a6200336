// Adds an income or edits one (edit mode when `income` is given). The dialog
// enters annual amounts.

import { useCallback, useMemo } from 'react';

import { annualizeAmount } from '../../shared/analytics';
import { getIncomeCategoryOptions, type Income, type IncomeCategory } from '../../shared/domain';
import { ItemFormModal, itemFormOf, newItemForm, type ItemFormState, type ItemFormValues } from '../../shared/forms';
import { useIncomes, usePortfolios } from '../../shared/store';

export interface IncomeModalProps {
  isOpen: boolean;
  portfolioId: string;
  income?: Income;
  onClose: () => void;
}

const CATEGORY_OPTIONS = getIncomeCategoryOptions();

export function IncomeModal({ isOpen, portfolioId, income, onClose }: IncomeModalProps) {
  const { addIncome, updateIncome } = useIncomes();
  const { currentPortfolio } = usePortfolios();
  const baseCurrency = currentPortfolio?.baseCurrency;

  // An income entered per month or quarter (in the bulk grid) opens with its
  // yearly amount, so that saving it as annual keeps its value.
  const initial = useMemo<ItemFormState<IncomeCategory>>(
    () =>
      income
        ? itemFormOf(income, annualizeAmount(income.amount, income.frequency), baseCurrency)
        : newItemForm('SALARY', baseCurrency),
    [income, baseCurrency],
  );

  const save = useCallback(
    (values: ItemFormValues<IncomeCategory>) => {
      const record = { portfolioId, ...values, frequency: 'ANNUAL' as const };
      // The dialog has no taxable choice: an edit keeps the stored one.
      return income ? updateIncome(income.id, record) : addIncome({ ...record, isTaxable: true });
    },
    [portfolioId, income, addIncome, updateIncome],
  );

  return (
    <ItemFormModal
      isOpen={isOpen}
      idPrefix="income"
      title={income ? 'Edit Income' : 'Add Income'}
      saveLabel={income ? 'Save Changes' : 'Add Income'}
      amountCaption="Annual"
      categoryOptions={CATEGORY_OPTIONS}
      initial={initial}
      record={income}
      amountColumn="amount"
      saveFailureText="Failed to save income"
      logTag="[IncomeModal]"
      onSave={save}
      onClose={onClose}
    />
  );
}
