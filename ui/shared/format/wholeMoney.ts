// Whole currency amounts in the en-US convention of the Unicode CLDR ("$1,235",
// "-€50", "CHF 900", "CA$12"), as the dashboard and the grids' cells show them.

import { getCurrencyInfo } from '../domain';
import { formatCurrency } from './currency';

const moneyFormats = new Map<string, Intl.NumberFormat>();

function moneyFormat(currency: string): Intl.NumberFormat {
  let format = moneyFormats.get(currency);
  if (!format) {
    // Intl's default rounding takes halves away from zero.
    format = new Intl.NumberFormat('en-US', {
      style: 'currency',
      currency,
      minimumFractionDigits: 0,
      maximumFractionDigits: 0,
    });
    moneyFormats.set(currency, format);
  }
  return format;
}

const spaced = (text: string) => text.replace(/\u00a0/g, ' ');

/** A figure that is not a finite number (an overflowed sum) reads "$--", never as a number. */
export function formatWholeMoney(amount: number | null | undefined, currency: string): string {
  const code = currency || 'USD';
  // A code outside the table (only a damaged database holds one) is no
  // currency Intl may know, so it is written as a prefix of its own.
  if (!getCurrencyInfo(code)) return formatCurrency(amount, code, { decimals: 0, useCodeFallback: true });
  if (typeof amount !== 'number' || !Number.isFinite(amount)) return spaced(moneyFormat(code).format(0)).replace('0', '--');
  // What rounds to zero reads "$0", never "-$0".
  const shown = Math.abs(amount) < 0.5 ? 0 : amount;
  return spaced(moneyFormat(code).format(shown));
}
