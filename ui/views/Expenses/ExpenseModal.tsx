// Adds an expense or edits one (edit mode when `expense` is given). The
// dialog enters annual amounts.

import { useCallback, useMemo } from 'react';

import { annualizeAmount } from '../../shared/analytics';
import { getExpenseCategoryOptions, type Expense, type ExpenseCategory } from '../../shared/domain';
import { ItemFormModal, itemFormOf, newItemForm, type ItemFormState, type ItemFormValues } from '../../shared/forms';
import { useExpenses, usePortfolios } from '../../shared/store';

export interface ExpenseModalProps {
  isOpen: boolean;
  portfolioId: string;
  expense?: Expense;
  /** Create mode: the type chosen at first; none by default. */
  initialCategory?: ExpenseCategory;
  onClose: () => void;
}

const CATEGORY_OPTIONS = getExpenseCategoryOptions();

export function ExpenseModal({ isOpen, portfolioId, expense, initialCategory, onClose }: ExpenseModalProps) {
  const { addExpense, updateExpense } = useExpenses();
  const { currentPortfolio } = usePortfolios();
  const baseCurrency = currentPortfolio?.baseCurrency;

  // An expense entered per month or quarter (in the bulk grid) opens with its
  // yearly amount, so that saving it as annual keeps its value.
  const initial = useMemo<ItemFormState<ExpenseCategory>>(
    () =>
      expense
        ? itemFormOf(expense, annualizeAmount(expense.amount, expense.frequency), baseCurrency)
        : newItemForm(initialCategory ?? '', baseCurrency),
    [expense, initialCategory, baseCurrency],
  );

  const save = useCallback(
    (values: ItemFormValues<ExpenseCategory>) => {
      const record = { portfolioId, ...values, frequency: 'ANNUAL' as const };
      // The dialog has no discretionary or deductible choice: an edit keeps the stored flags.
      return expense
        ? updateExpense(expense.id, record)
        : addExpense({ ...record, isDiscretionary: false, isDeductible: false });
    },
    [portfolioId, expense, addExpense, updateExpense],
  );

  return (
    <ItemFormModal
      isOpen={isOpen}
      idPrefix="expense"
      title={expense ? 'Edit Expense' : 'Add Expense'}
      saveLabel={expense ? 'Save Changes' : 'Add Expense'}
      amountCaption="Annual Expense"
      categoryOptions={CATEGORY_OPTIONS}
      initial={initial}
      record={expense}
      amountColumn="amount"
      saveFailureText="Failed to save expense"
      logTag="[ExpenseModal]"
      onSave={save}
      onClose={onClose}
    />
  );
}
