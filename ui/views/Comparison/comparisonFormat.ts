// Display forms of the comparison page: signed changes, shares and the trend
// charts' money axis. Amounts of a side-by-side comparison are whole amounts
// of the reference portfolio's currency (`formatWholeMoney`), categories their
// labels.

import type { CurrencyCode } from '../../shared/domain';
import { formatCurrency, formatDate, moneyPrefix, NOT_APPLICABLE } from '../../shared/format';

const sign = (value: number): string => (value >= 0 ? '+' : '');

/** "+12.5%", "-3.0%"; "N/A" for the infinities of a change from zero. */
export function formatPercentChange(value: number): string {
  return Number.isFinite(value) ? `${sign(value)}${value.toFixed(1)}%` : NOT_APPLICABLE;
}

/** A share already in percent, "14.1%"; "N/A" when it does not apply. */
export function formatShare(value: number | null): string {
  return value === null ? NOT_APPLICABLE : `${value.toFixed(1)}%`;
}

/** A change of shares in percentage points: "+1.5pp". */
export function formatPointChange(value: number): string {
  return `${sign(value)}${value.toFixed(1)}pp`;
}

/**
 * Value-axis ticks in the chart's currency, the sign before the symbol:
 * "-€50K", "¥197K", "€0"; from what rounds to a thousand thousands up the compact
 * money form ("$1.0M", "$2.5B"), so no tick reads "1000K".
 */
export function formatAxisMoney(value: number, currency: CurrencyCode): string {
  const thousands = Math.round(Math.abs(value) / 1_000);
  if (thousands >= 1_000) return formatCurrency(value, currency, { compact: true });
  if (thousands === 0) return `${moneyPrefix(currency)}0`;
  return `${value < 0 ? '-' : ''}${moneyPrefix(currency)}${thousands}K`;
}

/** The figure in a trend tooltip: "€12.0K", "-$1.3M", "¥197.5M". */
export function formatTooltipMoney(value: number, currency: CurrencyCode): string {
  return formatCurrency(value, currency, { compact: true, decimals: 0 });
}

/** A portfolio's day in the program's one form for a day ("Jun 30, 2025"). */
export function formatDay(date: Date): string {
  return formatDate(new Date(date), 'medium');
}

export const pluralAssets = (count: number): string => `${count} ${count === 1 ? 'asset' : 'assets'}`;
