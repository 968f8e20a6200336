// The add/edit dialog of a liability, income or expense: description, type,
// amount, currency and notes. The kind's own dialog fills it and turns the
// valid values into its record.

import { useEffect, useRef, useState, type FormEvent, type ReactNode } from 'react';

import type { CategoryOption } from '../domain';
import { DialogFrame } from '../dialog';
import { getCurrencySymbol } from '../format';
import { logger } from '../logger';
import { CurrencyInput } from './CurrencyInput';
import { CurrencySelect } from './CurrencySelect';
import { itemFormValues, validateItemForm, type ItemFieldErrors, type ItemFormState, type ItemFormValues } from './itemForm';
import { useDialogVisit } from './useDialogVisit';

export interface ItemFormModalProps<C extends string> {
  isOpen: boolean;
  /** Prefix of the field ids: "expense" gives "expense-description" and so on. */
  idPrefix: string;
  title: string;
  /** The save button's text when not saving. */
  saveLabel: string;
  /** Caption of the amount field, without the currency's symbol and the required marker. */
  amountCaption: string;
  categoryOptions: readonly CategoryOption<C>[];
  /** The form as it opens; keep its identity while nothing it is made from changes. */
  initial: ItemFormState<C>;
  /** Shown when a failed save has no message of its own. */
  saveFailureText: string;
  /** Console prefix of a failed save, e.g. "[ExpenseModal]". */
  logTag: string;
  onSave: (values: ItemFormValues<C>) => Promise<unknown>;
  onClose: () => void;
}

const inputClass = (error: string | undefined) => (error ? 'form-modal-input form-modal-input--error' : 'form-modal-input');
const selectClass = (error: string | undefined) =>
  error ? 'form-modal-select form-modal-input--error' : 'form-modal-select';

interface FieldProps {
  id: string;
  caption: ReactNode;
  error?: string | undefined;
  full?: boolean;
  children: ReactNode;
}

function Field({ id, caption, error, full = false, children }: FieldProps) {
  return (
    <div className={full ? 'form-modal-field form-modal-field--full' : 'form-modal-field'}>
      <label className="form-modal-label" htmlFor={id}>
        {caption}
      </label>
      {children}
      {error && <div className="form-modal-field-error">{error}</div>}
    </div>
  );
}

const required = (caption: string) => (
  <>
    {caption} <span className="form-modal-required">*</span>
  </>
);

export function ItemFormModal<C extends string>({
  isOpen,
  idPrefix,
  title,
  saveLabel,
  amountCaption,
  categoryOptions,
  initial,
  saveFailureText,
  logTag,
  onSave,
  onClose,
}: ItemFormModalProps<C>) {
  const [form, setForm] = useState<ItemFormState<C>>(initial);
  const [errors, setErrors] = useState<ItemFieldErrors>({});
  const [saveError, setSaveError] = useState('');
  const [isSaving, setIsSaving] = useState(false);
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const startVisit = useDialogVisit(isOpen);

  useEffect(() => {
    if (!isOpen) return;
    setForm(initial);
    setErrors({});
    setSaveError('');
    setIsSaving(false);
  }, [isOpen, initial]);

  if (!isOpen) return null;

  const id = (field: string) => `${idPrefix}-${field}`;
  const change = (next: Partial<ItemFormState<C>>, clears?: keyof ItemFieldErrors) => {
    setForm((current) => ({ ...current, ...next }));
    if (clears) setErrors((current) => (current[clears] ? { ...current, [clears]: undefined } : current));
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (isSaving) return;
    const found = validateItemForm(form);
    setErrors(found);
    const values = itemFormValues(form);
    if (!values) return;

    setIsSaving(true);
    setSaveError('');
    const isSameVisit = startVisit();
    try {
      await onSave(values);
      if (isSameVisit()) onCloseRef.current();
    } catch (failure) {
      logger.error(`${logTag} Save failed:`, failure);
      if (isSameVisit()) setSaveError((failure instanceof Error && failure.message) || saveFailureText);
    } finally {
      if (isSameVisit()) setIsSaving(false);
    }
  };

  const titleId = id('modal-title');
  return (
    <div className="form-modal-overlay" onClick={onClose}>
      <DialogFrame className="form-modal-dialog" labelledBy={titleId} onCancel={onClose} busy={isSaving}>
        <form onSubmit={(event) => void submit(event)} noValidate>
          <div className="form-modal-header">
            <h2 id={titleId} className="form-modal-title">
              {title}
            </h2>
            <button type="button" className="form-modal-close" aria-label="Close" disabled={isSaving} onClick={onClose}>
              ×
            </button>
          </div>
          <div className="form-modal-body form-modal-body--two-column">
            <Field id={id('description')} caption={required('Description')} error={errors.name} full>
              <input
                id={id('description')}
                type="text"
                className={inputClass(errors.name)}
                aria-invalid={errors.name ? true : undefined}
                maxLength={200}
                placeholder="Enter your description..."
                autoFocus
                disabled={isSaving}
                value={form.name}
                onChange={(event) => change({ name: event.target.value }, 'name')}
              />
            </Field>
            <Field id={id('category')} caption={required('Type')} error={errors.category} full>
              <select
                id={id('category')}
                className={selectClass(errors.category)}
                aria-invalid={errors.category ? true : undefined}
                disabled={isSaving}
                value={form.category}
                onChange={(event) => change({ category: event.target.value as C | '' }, 'category')}
              >
                <option value="">Select One</option>
                {categoryOptions.map((option) => (
                  <option key={option.value} value={option.value}>
                    {option.label}
                  </option>
                ))}
              </select>
            </Field>
            <Field id={id('amount')} caption={required(`${amountCaption} (${getCurrencySymbol(form.currency)})`)} error={errors.amount}>
              <CurrencyInput
                id={id('amount')}
                className={inputClass(errors.amount)}
                value={form.amount}
                disabled={isSaving}
                onChangeValue={(amount) => change({ amount }, 'amount')}
              />
            </Field>
            <Field id={id('currency')} caption="Currency">
              <CurrencySelect
                id={id('currency')}
                value={form.currency}
                disabled={isSaving}
                onChange={(currency) => change({ currency })}
              />
            </Field>
            <Field id={id('notes')} caption="Notes" full>
              <textarea
                id={id('notes')}
                className="form-modal-textarea"
                rows={3}
                maxLength={2000}
                placeholder="Add Notes Here."
                disabled={isSaving}
                value={form.notes}
                onChange={(event) => change({ notes: event.target.value })}
              />
            </Field>
            {saveError && (
              <div className="form-modal-error form-modal-field--full" role="alert">
                {saveError}
              </div>
            )}
          </div>
          <div className="form-modal-footer">
            <button type="button" className="form-modal-cancel" disabled={isSaving} onClick={onClose}>
              Cancel
            </button>
            <button type="submit" className="form-modal-save" disabled={isSaving}>
              {isSaving ? 'Saving...' : saveLabel}
            </button>
          </div>
        </form>
      </DialogFrame>
    </div>
  );
}
