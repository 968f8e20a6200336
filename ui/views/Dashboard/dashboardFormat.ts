// Number forms of the dashboard: whole currency amounts in the en-US
// convention of the base currency ("$1,235", "-€50", "CHF 900", "CA$12"),
// and percentages with one decimal.

import { formatWholeMoney } from '../../shared/format';

/** Whole amounts of the base currency, as the dashboard writes them. */
export const formatMoney = formatWholeMoney;

const ONE_DECIMAL = new Intl.NumberFormat('en-US', {
  minimumFractionDigits: 1,
  maximumFractionDigits: 1,
  useGrouping: false,
});

/** A value already in percent: 23.45 reads "23.5%"; a missing value reads "0.0%". */
export function formatPercent(percent: number | null | undefined): string {
  const value = typeof percent === 'number' && !Number.isNaN(percent) ? percent : 0;
  // Rounded first so that -0.04 does not read "-0.0%".
  const rounded = Math.abs(value) < 0.05 ? 0 : value;
  return `${ONE_DECIMAL.format(rounded)}%`;
}

/** A fraction as a percentage: 0.25 reads "25.0%". */
export function formatRatio(fraction: number | null | undefined): string {
  return formatPercent(typeof fraction === 'number' ? fraction * 100 : 0);
}
