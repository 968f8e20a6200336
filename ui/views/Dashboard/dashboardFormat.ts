// Number forms of the dashboard: whole currency amounts in the en-US
// convention of the base currency ("$1,235", "-€50", "CHF 900", "CA$12"),
// and percentages with one decimal.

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

export function formatMoney(amount: number | null | undefined, currency: string): string {
  const value = typeof amount === 'number' && Number.isFinite(amount) ? amount : 0;
  // What rounds to zero reads "$0", never "-$0".
  const shown = Math.abs(value) < 0.5 ? 0 : value;
  return moneyFormat(currency || 'USD')
    .format(shown)
    .replace(/\u00a0/g, ' ');
}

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
