// Number forms of the dashboard: whole currency amounts in the en-US
// convention of the base currency ("$1,235", "-€50", "CHF 900", "CA$12"),
// and percentages with one decimal.

import { formatWholeMoney, NOT_APPLICABLE } from '../../shared/format';

/** Whole amounts of the base currency, as the dashboard writes them. */
export const formatMoney = formatWholeMoney;

const ONE_DECIMAL = new Intl.NumberFormat('en-US', {
  minimumFractionDigits: 1,
  maximumFractionDigits: 1,
  useGrouping: false,
});

/** A value already in percent: 23.45 reads "23.5%"; null (not applicable) reads "N/A". */
export function formatPercent(percent: number | null): string {
  if (percent === null || Number.isNaN(percent)) return NOT_APPLICABLE;
  // Rounded first so that -0.04 does not read "-0.0%".
  const rounded = Math.abs(percent) < 0.05 ? 0 : percent;
  return `${ONE_DECIMAL.format(rounded)}%`;
}

/** A fraction as a percentage: 0.25 reads "25.0%"; null reads "N/A". */
export function formatRatio(fraction: number | null): string {
  return formatPercent(fraction === null ? null : fraction * 100);
}
