// The add/edit dialog of a liability, income or expense: description, type,
// amount, currency and notes. The kind's own dialog fills it and turns the
// valid values into its record.

import { useState, type FormEvent } from 'react';

import type { CategoryOption, UnreadableValues } from '../domain';
import { moneyPrefix } from '../format';
import { CurrencyInput } from './CurrencyInput';
import { CurrencySelect } from './CurrencySelect';
import { FormField, FormModal, inputClass, required } from './FormModal';
import {
  itemFormValues,
  validateItemForm,
  type ItemFieldErrors,
  type ItemFormState,
  type ItemFormValues,
} from './itemForm';
import { amountStillUnread, shownText, textStillUnread, typedAmount, typedText } from './unreadableField';
import { useDialogSave } from './useDialogSave';
import { useResetOnOpen } from './useResetOnOpen';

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
  /** The record edited, whose values that could not be read its fields keep unless replaced. */
  record?: { unreadable?: UnreadableValues };
  /** The stored column of the amount field ("amount", "current_balance"). */
  amountColumn: string;
  /** Shown when a failed save has no message of its own. */
  saveFailureText: string;
  /** Console prefix of a failed save, e.g. "[ExpenseModal]". */
  logTag: string;
  onSave: (values: ItemFormValues<C>) => Promise<unknown>;
  onClose: () => void;
}

const selectClass = (error: string | undefined) =>
  error ? 'form-modal-select form-modal-input--error' : 'form-modal-select';

export function ItemFormModal<C extends string>({
  isOpen,
  idPrefix,
  title,
  saveLabel,
  amountCaption,
  categoryOptions,
  initial,
  record,
  amountColumn,
  saveFailureText,
  logTag,
  onSave,
  onClose,
}: ItemFormModalProps<C>) {
  const [form, setForm] = useState<ItemFormState<C>>(initial);
  const [errors, setErrors] = useState<ItemFieldErrors>({});
  const { isSaving, saveError, save, reset } = useDialogSave(isOpen, onClose, saveFailureText, logTag);

  useResetOnOpen(isOpen, [initial], () => {
    setForm(initial);
    setErrors({});
    reset();
  });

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
    await save(() => onSave(values));
  };

  return (
    <FormModal
      titleId={id('modal-title')}
      title={title}
      saveLabel={saveLabel}
      isSaving={isSaving}
      saveError={saveError}
      onSubmit={(event) => void submit(event)}
      onClose={onClose}
    >
      <FormField
        id={id('description')}
        caption={required('Description')}
        error={errors.name}
        unread={textStillUnread(record, 'description', form.name)}
        full
      >
        <input
          id={id('description')}
          type="text"
          className={inputClass(errors.name)}
          aria-invalid={errors.name ? true : undefined}
          maxLength={200}
          placeholder="Enter your description..."
          autoFocus
          disabled={isSaving}
          value={shownText(record, 'description', form.name)}
          onChange={(event) => change({ name: typedText(record, 'description', event.target.value) }, 'name')}
        />
      </FormField>
      <FormField id={id('category')} caption={required('Type')} error={errors.category} full>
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
      </FormField>
      <FormField
        id={id('amount')}
        caption={required(`${amountCaption} (${moneyPrefix(form.currency).trim()})`)}
        error={errors.amount}
        unread={amountStillUnread(record, amountColumn, form.amount)}
      >
        <CurrencyInput
          id={id('amount')}
          className={inputClass(errors.amount)}
          value={form.amount}
          disabled={isSaving}
          onChangeValue={(amount) => change({ amount: typedAmount(record, amountColumn, amount) }, 'amount')}
        />
      </FormField>
      <FormField id={id('currency')} caption="Currency">
        <CurrencySelect
          id={id('currency')}
          value={form.currency}
          disabled={isSaving}
          onChange={(currency) => change({ currency })}
        />
      </FormField>
      <FormField id={id('notes')} caption="Notes" unread={textStillUnread(record, 'notes', form.notes)} full>
        <textarea
          id={id('notes')}
          className="form-modal-textarea"
          rows={3}
          maxLength={2000}
          placeholder="Add Notes Here."
          disabled={isSaving}
          value={shownText(record, 'notes', form.notes)}
          onChange={(event) => change({ notes: typedText(record, 'notes', event.target.value) })}
        />
      </FormField>
    </FormModal>
  );
}
