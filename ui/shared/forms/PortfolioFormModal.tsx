// Creates a portfolio or edits the name, description and base currency of an
// existing one, saving through the portfolio store.

import { useState, type FormEvent } from 'react';

import type { CurrencyCode, Portfolio } from '../domain';
import { PORTFOLIO_NAME_MAX_LENGTH } from '../domain/textLimits';
import { getCurrencySymbol, getSupportedCurrencies } from '../format';
import { usePortfolios } from '../store';
import { FormField, FormModal, inputClass, required } from './FormModal';
import { useDialogSave } from './useDialogSave';
import { useResetOnOpen } from './useResetOnOpen';

export interface PortfolioFormModalProps {
  isOpen: boolean;
  /** Given: edit this portfolio; absent: create a new one. */
  portfolio?: Portfolio;
  onClose: () => void;
  /** A portfolio this dialog created, once it is stored. */
  onCreated?: (portfolio: Portfolio) => void;
}

const DESCRIPTION_MAX_LENGTH = 500;

export function PortfolioFormModal({ isOpen, portfolio, onClose, onCreated }: PortfolioFormModalProps) {
  const { createPortfolio, updatePortfolio } = usePortfolios();
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [baseCurrency, setBaseCurrency] = useState<CurrencyCode>('USD');
  const [nameError, setNameError] = useState<string | null>(null);
  const { isSaving, saveError, save, reset } = useDialogSave(isOpen, onClose, 'Failed to save portfolio');

  useResetOnOpen(isOpen, [portfolio], () => {
    setName(portfolio?.name ?? '');
    setDescription(portfolio?.description ?? '');
    setBaseCurrency(portfolio?.baseCurrency ?? 'USD');
    setNameError(null);
    reset();
  });

  if (!isOpen) return null;

  const editing = portfolio !== undefined;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (isSaving) return;
    const trimmedName = name.trim();
    if (trimmedName === '') {
      setNameError('Portfolio name is required');
      return;
    }
    setNameError(null);
    // An emptied description is sent as the key without a value, so that the
    // store's merge replaces the stored text instead of keeping it.
    const trimmedDescription = description.trim() || undefined;
    await save(() =>
      portfolio
        ? updatePortfolio(portfolio.id, { name: trimmedName, description: trimmedDescription, baseCurrency })
        : createPortfolio({
            name: trimmedName,
            description: trimmedDescription,
            baseCurrency,
            isActive: true,
            isLocked: false,
            asOfDate: new Date(),
          }).then((created) => onCreated?.(created)),
    );
  };

  return (
    <FormModal
      titleId="portfolio-form-title"
      title={editing ? 'Edit Portfolio' : 'Create Portfolio'}
      narrow
      saveLabel={editing ? 'Save Changes' : 'Create Portfolio'}
      isSaving={isSaving}
      saveError={saveError}
      onSubmit={(event) => void submit(event)}
      onClose={onClose}
    >
      <FormField id="portfolio-name" caption={required('Name')} error={nameError}>
        <input
          id="portfolio-name"
          className={inputClass(nameError)}
          type="text"
          placeholder="e.g., 2025 Portfolio"
          maxLength={PORTFOLIO_NAME_MAX_LENGTH}
          autoFocus
          disabled={isSaving}
          value={name}
          onChange={(event) => {
            setName(event.target.value);
            if (nameError) setNameError(null);
          }}
        />
      </FormField>
      <FormField id="portfolio-description" caption="Description">
        <textarea
          id="portfolio-description"
          className="form-modal-textarea"
          rows={3}
          placeholder="Optional description"
          maxLength={DESCRIPTION_MAX_LENGTH}
          disabled={isSaving}
          value={description}
          onChange={(event) => setDescription(event.target.value)}
        />
      </FormField>
      <FormField id="portfolio-currency" caption={required('Currency')}>
        <select
          id="portfolio-currency"
          className="form-modal-select"
          disabled={isSaving}
          value={baseCurrency}
          onChange={(event) => setBaseCurrency(event.target.value as CurrencyCode)}
        >
          {getSupportedCurrencies().map((code) => (
            <option key={code} value={code}>
              {code} - {getCurrencySymbol(code)}
            </option>
          ))}
        </select>
      </FormField>
    </FormModal>
  );
}
