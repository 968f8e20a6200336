import { formatDate } from '../../shared/format';
import type { Portfolio } from '../../shared/domain';

/** Medium en-US date ("Mar 20, 2026"), or "N/A" for a missing or unreadable one. */
export function settingsDate(date: Date | string | null | undefined): string {
  const text = formatDate(date, 'medium');
  return text === '--' ? 'N/A' : text;
}

/** The second line of a portfolio in the select and delete lists. */
export function portfolioLine(portfolio: Portfolio): string {
  return `${settingsDate(portfolio.asOfDate)} • ${portfolio.baseCurrency}`;
}

/** Imported with an expiry: the report, the package export and the deck are refused. */
export function isExpiringImport(portfolio: Portfolio | null): boolean {
  return Boolean(portfolio?.isImported && portfolio.expiresAt);
}
