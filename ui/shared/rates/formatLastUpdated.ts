// "Mar 5, 2026, 3:07 PM" in local time, or "Never".

const LAST_UPDATED_FORMAT = new Intl.DateTimeFormat('en-US', {
  month: 'short',
  day: 'numeric',
  year: 'numeric',
  hour: 'numeric',
  minute: '2-digit',
});

export function formatLastUpdated(date: Date | null | undefined): string {
  if (!date) return 'Never';
  // Recent ICU versions put a narrow no-break space before AM/PM; show a plain space everywhere.
  return LAST_UPDATED_FORMAT.format(date).replace(/\u202f/g, ' ');
}
