// Display forms of the comparison page: signed changes, shares and the trend
// charts' dollar axis. Amounts of a side-by-side comparison are whole amounts
// of the reference portfolio's currency (`formatWholeMoney`), categories their
// labels.

import { formatDate, NOT_APPLICABLE } from '../../shared/format';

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
