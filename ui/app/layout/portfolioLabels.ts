// Text forms of a portfolio's dates in the sidebar and its switcher.

import { formatDate, formatDateTime } from '../../shared/format';

const DAY_MS = 86_400_000;

/** Local date and time in the program's one form for a moment, as in "Mar 5, 2026, 2:07 PM". */
export function formatPortfolioDate(date: Date): string {
  return formatDateTime(date);
}

/** How long an imported portfolio has left, or null when it does not expire. */
export function formatExpiryLabel(expiresAt: Date | null | undefined, now: number = Date.now()): string | null {
  if (!expiresAt) return null;
  const days = Math.ceil((expiresAt.getTime() - now) / DAY_MS);
  if (days <= 0) return 'Expired';
  if (days === 1) return 'Expires tomorrow';
  if (days <= 7) return `Expires in ${days} days`;
  return `Expires ${formatDate(expiresAt, 'medium')}`;
}

/** The near expiries are shown in the warning colour. */
export function isUrgentExpiry(label: string): boolean {
  return label.includes('tomorrow') || label.includes('in ');
}
