// Text forms of a portfolio's dates in the sidebar and its switcher.

const SHORT_MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const DAY_MS = 86_400_000;

/** Local date and time as in "5 Mar 2026 2:07pm". */
export function formatPortfolioDate(date: Date): string {
  const hours = date.getHours();
  const hour12 = hours % 12 === 0 ? 12 : hours % 12;
  const minutes = String(date.getMinutes()).padStart(2, '0');
  const suffix = hours >= 12 ? 'pm' : 'am';
  return `${date.getDate()} ${SHORT_MONTHS[date.getMonth()]} ${date.getFullYear()} ${hour12}:${minutes}${suffix}`;
}

const mediumDate = new Intl.DateTimeFormat('en-US', { month: 'short', day: 'numeric', year: 'numeric' });

/** How long an imported portfolio has left, or null when it does not expire. */
export function formatExpiryLabel(expiresAt: Date | null | undefined, now: number = Date.now()): string | null {
  if (!expiresAt) return null;
  const days = Math.ceil((expiresAt.getTime() - now) / DAY_MS);
  if (days <= 0) return 'Expired';
  if (days === 1) return 'Expires tomorrow';
  if (days <= 7) return `Expires in ${days} days`;
  return `Expires ${mediumDate.format(expiresAt)}`;
}

/** The near expiries are shown in the warning colour. */
export function isUrgentExpiry(label: string): boolean {
  return label.includes('tomorrow') || label.includes('in ');
}
