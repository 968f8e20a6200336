// How a record's value that did not decrypt is shown: an amount reads NaN and
// a text its stored form, and neither may pass for a figure or a name.

import type { UnreadableValues } from '../domain';
import { formatWholeMoney } from './wholeMoney';

export const UNREADABLE = 'Unreadable';

/** The line under a dialog's or grid's field whose stored value could not be read. */
export const UNREADABLE_FIELD_HINT =
  'This value could not be read; type a new one to replace it, or leave it empty to keep the stored value.';

/** A record's amount in whole money, or "Unreadable" for one that could not be read (NaN). */
export function formatRecordMoney(amount: number | null | undefined, currency: string): string {
  return typeof amount === 'number' && Number.isNaN(amount) ? UNREADABLE : formatWholeMoney(amount, currency);
}

/** A record's text as shown, or "Unreadable" when its column (the stored name) could not be read. */
export function recordText(record: { unreadable?: UnreadableValues }, column: string, text: string): string {
  return record.unreadable?.[column] !== undefined ? UNREADABLE : text;
}
