// Adds a liability or edits one (edit mode when `liability` is given). The
// dialog keeps to the description, type, balance, currency and notes; an edit
// leaves the stored rate, payment, original balance and maturity as they are.

import { useCallback, useMemo } from 'react';

import { getLiabilityCategoryOptions, type Liability, type LiabilityCategory } from '../../shared/domain';
import { ItemFormModal, itemFormOf, newItemForm, type ItemFormState, type ItemFormValues } from '../../shared/forms';
import { useLiabilities, usePortfolios } from '../../shared/store';

export interface LiabilityModalProps {
  isOpen: boolean;
  portfolioId: string;
  liability?: Liability;
  onClose: () => void;
}

const CATEGORY_OPTIONS = getLiabilityCategoryOptions();

export function LiabilityModal({ isOpen, portfolioId, liability, onClose }: LiabilityModalProps) {
  const { addLiability, updateLiability } = useLiabilities();
  const { currentPortfolio } = usePortfolios();
  const baseCurrency = currentPortfolio?.baseCurrency;

  const initial = useMemo<ItemFormState<LiabilityCategory>>(
    () =>
      liability ? itemFormOf(liability, liability.currentBalance, baseCurrency) : newItemForm('DEBT', baseCurrency),
    [liability, baseCurrency],
  );

  const save = useCallback(
    (values: ItemFormValues<LiabilityCategory>) => {
      const record = {
        portfolioId,
        name: values.name,
        category: values.category,
        currentBalance: values.amount,
        currency: values.currency,
        interestType: 'NONE' as const,
        notes: values.notes,
      };
      return liability ? updateLiability(liability.id, record) : addLiability(record);
    },
    [portfolioId, liability, addLiability, updateLiability],
  );

  return (
    <ItemFormModal
      isOpen={isOpen}
      idPrefix="liability"
      title={liability ? 'Edit Liability' : 'Add Liability'}
      saveLabel={liability ? 'Save Changes' : 'Add Liability'}
      amountCaption="Total"
      categoryOptions={CATEGORY_OPTIONS}
      initial={initial}
      record={liability}
      amountColumn="current_balance"
      saveFailureText="Failed to save liability"
      logTag="[LiabilityModal]"
      onSave={save}
      onClose={onClose}
    />
  );
}
