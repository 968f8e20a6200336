// A dialog or grid field over a stored value that could not be read. It shows
// empty while it still holds that value (NaN for an amount, the stored text
// for a text) and says so under it; emptied again, it holds that value, so a
// save keeps what is stored rather than writing an empty field over it.

import type { UnreadableValues } from '../domain';

type WithUnreadable = { unreadable?: UnreadableValues } | null | undefined;

const storedOf = (record: WithUnreadable, column: string): string | undefined => record?.unreadable?.[column];

/** The field still holds the stored amount that could not be read (no new one typed). */
export function amountStillUnread(record: WithUnreadable, column: string, value: number | null): boolean {
  return storedOf(record, column) !== undefined && (value === null || Number.isNaN(value));
}

/** The amount a field holds after an edit: emptied, the unread stored one (NaN). */
export function typedAmount(record: WithUnreadable, column: string, typed: number | null): number | null {
  return typed === null && storedOf(record, column) !== undefined ? Number.NaN : typed;
}

/** The field still holds the stored text that could not be read. */
export function textStillUnread(record: WithUnreadable, column: string, value: string): boolean {
  const stored = storedOf(record, column);
  return stored !== undefined && (value === stored || value === '');
}

/** What a text field shows: empty while it holds the unread stored text. */
export function shownText(record: WithUnreadable, column: string, value: string): string {
  return storedOf(record, column) === value ? '' : value;
}

/** The text a field holds after an edit: emptied, the unread stored text. */
export function typedText(record: WithUnreadable, column: string, typed: string): string {
  const stored = storedOf(record, column);
  return typed === '' && stored !== undefined ? stored : typed;
}

/** The stored column of a record's amount field (currentBalance gives current_balance). */
export const amountColumnOf = (field: string): string =>
  field.replace(/[A-Z]/g, (letter) => `_${letter.toLowerCase()}`);
