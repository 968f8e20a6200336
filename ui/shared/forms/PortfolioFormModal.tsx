// Creates a portfolio or edits the name, description and base currency of an
// existing one, saving through the portfolio store.

import { useEffect, useRef, useState, type FormEvent } from 'react';

import { DialogFrame } from '../dialog';
import type { CurrencyCode, Portfolio } from '../domain';
import { getCurrencySymbol, getSupportedCurrencies } from '../format';
import { usePortfolios } from '../store';

export interface PortfolioFormModalProps {
  isOpen: boolean;
  /** Given: edit this portfolio; absent: create a new one. */
  portfolio?: Portfolio;
  onClose: () => void;
}

export const NAME_MAX_LENGTH = 100;
export const DESCRIPTION_MAX_LENGTH = 500;

function failureMessage(failure: unknown): string {
  const message = failure instanceof Error ? failure.message : '';
  return message || 'Failed to save portfolio';
}

export function PortfolioFormModal({ isOpen, portfolio, onClose }: PortfolioFormModalProps) {
  const { createPortfolio, updatePortfolio } = usePortfolios();
  const [name, setName] = useState('');
  const [description, setDescription] = useState('');
  const [baseCurrency, setBaseCurrency] = useState<CurrencyCode>('USD');
  const [isSaving, setIsSaving] = useState(false);
  const [nameError, setNameError] = useState<string | null>(null);
  const [submitError, setSubmitError] = useState('');
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  // Each opening is its own session: a save that a backdrop click left running
  // must not close, re-enable or mark the dialog once it has been opened again.
  const openings = useRef(0);

  useEffect(() => {
    if (isOpen) openings.current += 1;
  }, [isOpen]);

  useEffect(() => {
    if (!isOpen) return;
    setName(portfolio?.name ?? '');
    setDescription(portfolio?.description ?? '');
    setBaseCurrency(portfolio?.baseCurrency ?? 'USD');
    setNameError(null);
    setSubmitError('');
    setIsSaving(false);
  }, [isOpen, portfolio]);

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
    setSubmitError('');
    setIsSaving(true);
    // An emptied description is sent as the key without a value, so that the
    // store's merge replaces the stored text instead of keeping it.
    const trimmedDescription = description.trim() || undefined;
    const opening = openings.current;
    const sameOpening = () => openings.current === opening;
    try {
      if (portfolio) {
        await updatePortfolio(portfolio.id, { name: trimmedName, description: trimmedDescription, baseCurrency });
      } else {
        await createPortfolio({
          name: trimmedName,
          description: trimmedDescription,
          baseCurrency,
          isActive: true,
          isLocked: false,
          asOfDate: new Date(),
        });
      }
      if (sameOpening()) onClose();
    } catch (failure) {
      if (sameOpening()) setSubmitError(failureMessage(failure));
    } finally {
      if (sameOpening()) setIsSaving(false);
    }
  };

  return (
    <div className="form-modal-overlay" onClick={onClose}>
      <DialogFrame
        className="form-modal-dialog form-modal-dialog-sm"
        labelledBy="portfolio-form-title"
        onCancel={onClose}
        busy={isSaving}
      >
        <form onSubmit={(event) => void submit(event)} noValidate>
          <div className="form-modal-header">
            <h2 id="portfolio-form-title" className="form-modal-title">
              {editing ? 'Edit Portfolio' : 'Create Portfolio'}
            </h2>
            <button type="button" className="form-modal-close" aria-label="Close" disabled={isSaving} onClick={onClose}>
              ×
            </button>
          </div>
          <div className="form-modal-body">
            <div className="form-modal-field">
              <label className="form-modal-label" htmlFor="portfolio-name">
                Name <span className="form-modal-required">*</span>
              </label>
              <input
                id="portfolio-name"
                className={nameError ? 'form-modal-input form-modal-input--error' : 'form-modal-input'}
                type="text"
                placeholder="e.g., 2025 Portfolio"
                maxLength={NAME_MAX_LENGTH}
                autoFocus
                disabled={isSaving}
                value={name}
                onChange={(event) => {
                  setName(event.target.value);
                  if (nameError) setNameError(null);
                }}
              />
              {nameError && <div className="form-modal-field-error">{nameError}</div>}
            </div>
            <div className="form-modal-field">
              <label className="form-modal-label" htmlFor="portfolio-description">
                Description
              </label>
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
            </div>
            <div className="form-modal-field">
              <label className="form-modal-label" htmlFor="portfolio-currency">
                Currency <span className="form-modal-required">*</span>
              </label>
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
            </div>
            {submitError && (
              <div className="form-modal-error" role="alert">
                {submitError}
              </div>
            )}
          </div>
          <div className="form-modal-footer">
            <button type="button" className="form-modal-cancel" disabled={isSaving} onClick={onClose}>
              Cancel
            </button>
            <button type="submit" className="form-modal-save" disabled={isSaving}>
              {isSaving ? 'Saving...' : editing ? 'Save Changes' : 'Create Portfolio'}
            </button>
          </div>
        </form>
      </DialogFrame>
    </div>
  );
}
