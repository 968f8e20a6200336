// The form of the liability, income and expense dialogs: a described item of
// one category with one amount, a currency and notes.

import { isWithinAmountBound, type CurrencyCode } from '../domain';
import { AMOUNT_REFUSALS } from '../format';

export interface ItemFormState<C extends string> {
  name: string;
  /** Empty while "Select One" is chosen. */
  category: C | '';
  amount: number | null;
  currency: CurrencyCode;
  notes: string;
}

export type ItemFieldErrors = Partial<Record<'name' | 'category' | 'amount', string>>;

/** What a valid form hands to the kind's dialog for its record. */
export interface ItemFormValues<C extends string> {
  name: string;
  category: C;
  amount: number;
  currency: CurrencyCode;
  notes: string | undefined;
}

/** What the form shows of a stored record: its own fields, `amount` as the dialog enters it. */
export interface StoredItem<C extends string> {
  name: string;
  category: C;
  currency?: CurrencyCode;
  notes?: string;
}

/** An edit's form; a record without a currency shows the portfolio's, then USD. */
export function itemFormOf<C extends string>(
  item: StoredItem<C>,
  amount: number,
  baseCurrency: CurrencyCode | undefined,
): ItemFormState<C> {
  return {
    name: item.name,
    category: item.category,
    amount,
    currency: item.currency ?? baseCurrency ?? 'USD',
    notes: item.notes ?? '',
  };
}

/** A new record's form: only the type chosen at first and the portfolio's currency (USD without one). */
export function newItemForm<C extends string>(
  category: C | '',
  baseCurrency: CurrencyCode | undefined,
): ItemFormState<C> {
  return { name: '', category, amount: null, currency: baseCurrency ?? 'USD', notes: '' };
}

export function validateItemForm<C extends string>(form: ItemFormState<C>): ItemFieldErrors {
  const errors: ItemFieldErrors = {};
  if (form.name.trim() === '') errors.name = 'Description is required';
  if (form.category === '') errors.category = 'Category is required';
  // NaN is a stored amount that could not be read: left as it is, the save keeps what is stored.
  if (form.amount !== null && Number.isNaN(form.amount)) return errors;
  if (form.amount === null || !Number.isFinite(form.amount) || form.amount < 0)
    errors.amount = 'Valid amount is required';
  else if (!isWithinAmountBound(form.amount)) errors.amount = AMOUNT_REFUSALS.tooLarge;
  return errors;
}

/** The trimmed values of a form that `validateItemForm` found valid; null otherwise. */
export function itemFormValues<C extends string>(form: ItemFormState<C>): ItemFormValues<C> | null {
  if (Object.keys(validateItemForm(form)).length > 0 || form.category === '' || form.amount === null) return null;
  return {
    name: form.name.trim(),
    category: form.category,
    amount: form.amount,
    currency: form.currency,
    // Sent as absent when emptied, so that an edit clears the stored notes.
    notes: form.notes.trim() || undefined,
  };
}
