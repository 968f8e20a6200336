// Display forms of the comparison page: every amount in US dollars whatever
// the portfolios' base currencies, category codes with spaces, signed changes.

import { formatDate } from '../../shared/format';

const usd = new Intl.NumberFormat('en-US', {
  style: 'currency',
  currency: 'USD',
  minimumFractionDigits: 0,
  maximumFractionDigits: 0,
});

/** "$1,234", "-$1,234". */
export function formatUsd(value: number): string {
  return usd.format(value);
}

/** REAL_ESTATE -> "REAL ESTATE". */
export function categoryLabel(code: string): string {
  return code.replaceAll('_', ' ');
}

const sign = (value: number): string => (value >= 0 ? '+' : '');

/** "+12.5%", "-3.0%"; "N/A" for the infinities of a change from zero. */
export function formatPercentChange(value: number): string {
  return Number.isFinite(value) ? `${sign(value)}${value.toFixed(1)}%` : 'N/A';
}

/** A change of shares in percentage points: "+1.5pp". */
export function formatPointChange(value: number): string {
  return `${sign(value)}${value.toFixed(1)}pp`;
}

/** Value-axis ticks: "$1.5M" from a million up, else "$250K" (so 999,999 reads $1000K). */
export function formatAxisMoney(value: number): string {
  return value >= 1_000_000 ? `$${(value / 1_000_000).toFixed(1)}M` : `$${(value / 1_000).toFixed(0)}K`;
}

/** "$1.25M", the figure in a trend tooltip. */
export function formatMillions(value: number): string {
  return `$${(value / 1_000_000).toFixed(2)}M`;
}

/** A portfolio's day in the program's one form for a day ("Jun 30, 2025"). */
export function formatDay(date: Date): string {
  return formatDate(new Date(date), 'medium');
}

export const pluralAssets = (count: number): string => `${count} ${count === 1 ? 'asset' : 'assets'}`;
