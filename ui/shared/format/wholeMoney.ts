// Whole currency amounts ("$1,235", "-€50", "CHF 900", "CN¥12"), as the
// dashboard, the record pages, the grids and the comparison show them.

import { getCurrencyInfo } from '../domain/currencies';
import { formatCurrency } from './currency';

const isKnown = (code: string): boolean => getCurrencyInfo(code) !== undefined;

/** A figure that is not a finite number (an overflowed sum) reads "$--", never as a number. */
export function formatWholeMoney(amount: number | null | undefined, currency: string): string {
  const code = currency || 'USD';
  // What rounds to zero reads "$0", never "-$0". A code outside the table
  // (only a damaged database holds one) is written as a prefix of its own.
  const shown = typeof amount === 'number' && Math.abs(amount) < 0.5 ? 0 : amount;
  return formatCurrency(shown, code, { decimals: 0, useCodeFallback: !isKnown(code) });
}
