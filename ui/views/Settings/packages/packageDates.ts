// Dates of the package dialogs: the medium en-US form, "N/A" for a missing
// or unreadable date (metadata is outside input and may hold anything).

import { formatDate } from '../../../shared/format';

export function packageDateText(value: unknown): string {
  if (typeof value !== 'string' || value === '') return 'N/A';
  const date = new Date(value);
  return Number.isNaN(date.getTime()) ? 'N/A' : formatDate(date, 'medium');
}

/** The instant `days` calendar days from `from`, at the same local clock time. */
export function daysFrom(from: Date, days: number): Date {
  const date = new Date(from);
  date.setDate(date.getDate() + days);
  return date;
}
