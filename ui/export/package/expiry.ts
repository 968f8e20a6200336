// Expiry of single packages. Days are calendar days in local time: one day
// after 10:00 is 10:00 the next day, even across a daylight-saving change.

import { formatDate } from '../../shared/format';
import { MAX_EXPIRY_DAYS, MIN_EXPIRY_DAYS } from './constants';

export interface ExpiryValidation {
  valid: boolean;
  error?: string;
}

/** The same local clock time `days` calendar days later. */
export function addCalendarDays(from: Date, days: number): Date {
  const result = new Date(from.getTime());
  result.setDate(result.getDate() + days);
  return result;
}

export function validateExpiryDate(expiryDate: Date, from: Date = new Date()): ExpiryValidation {
  const time = expiryDate.getTime();
  if (Number.isNaN(time)) return { valid: false, error: 'Expiry date is not a valid date' };
  if (time < addCalendarDays(from, MIN_EXPIRY_DAYS).getTime()) {
    return { valid: false, error: `Expiry date must be at least ${MIN_EXPIRY_DAYS} day(s) in the future` };
  }
  if (time > addCalendarDays(from, MAX_EXPIRY_DAYS).getTime()) {
    return { valid: false, error: `Expiry date cannot be more than ${MAX_EXPIRY_DAYS} days in the future` };
  }
  return { valid: true };
}

/** True from the expiry instant on; a text that is not a date never expires. */
export function isPackageExpired(expiresAt: string): boolean {
  const time = Date.parse(expiresAt);
  return !Number.isNaN(time) && Date.now() >= time;
}

/** The expiry date as the refusal shows it, in the program's one form for a day ("Mar 21, 2026"). */
export function formatExpiryDate(expiresAt: string): string {
  return formatDate(new Date(expiresAt), 'medium');
}
