// Money display. Compact forms and the sign are built by hand so that the
// output is the same in every web view, whatever its ICU version.

import { CurrencyInfo, getCurrencyInfo, type CurrencyCode } from '../domain';

export interface FormatCurrencyOptions {
  showSymbol?: boolean;
  showSign?: boolean;
  compact?: boolean;
  /** Defaults to the currency's own number of decimals. */
  decimals?: number;
  /** Prefix with the code and a space instead of the symbol. */
  useCodeFallback?: boolean;
}

const COMPACT_STEPS = [
  { size: 1_000_000_000, suffix: 'B' },
  { size: 1_000_000, suffix: 'M' },
  { size: 1_000, suffix: 'K' },
] as const;

function groupedDigits(amount: number, decimals: number): string {
  return new Intl.NumberFormat('en-US', {
    useGrouping: true,
    minimumFractionDigits: decimals,
    maximumFractionDigits: decimals,
  }).format(amount);
}

function digits(amount: number, compact: boolean, decimals: number): string {
  if (compact) {
    const step = COMPACT_STEPS.find(({ size }) => amount >= size);
    if (step) return (amount / step.size).toFixed(1) + step.suffix;
  }
  return groupedDigits(amount, decimals);
}

export function formatCurrency(
  value: number | null | undefined,
  currency: string = 'USD',
  options: FormatCurrencyOptions = {},
): string {
  const { showSymbol = true, showSign = false, compact = false, useCodeFallback = false } = options;
  const info = getCurrencyInfo(currency) ?? CurrencyInfo.USD;
  const prefix = showSymbol ? (useCodeFallback ? `${currency} ` : info.symbol) : '';

  if (typeof value !== 'number' || !Number.isFinite(value)) return `${prefix}--`;

  const sign = value < 0 ? '-' : showSign && value > 0 ? '+' : '';
  return sign + prefix + digits(Math.abs(value), compact, options.decimals ?? info.decimals);
}

/** The codes in the order of the currency table. */
export function getSupportedCurrencies(): CurrencyCode[] {
  return Object.keys(CurrencyInfo) as CurrencyCode[];
}

export function getCurrencySymbol(code: string): string {
  return getCurrencyInfo(code)?.symbol ?? '$';
}
