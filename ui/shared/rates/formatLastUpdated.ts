// "Mar 5, 2026, 3:07 PM" in local time, or "Never".

import { formatDateTime } from '../format/date';

export function formatLastUpdated(date: Date | null | undefined): string {
  return date ? formatDateTime(date) : 'Never';
}
