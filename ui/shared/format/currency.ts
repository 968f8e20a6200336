// Money display, the one form of every page and export. Prefixes are the
// en-US forms of the Unicode CLDR ("CN¥" beside "¥", "CHF 12,500"), written
// out here, and compact forms and the sign are built by hand, so the output
// is the same in every web view, whatever its ICU version.

import { CurrencyInfo, getCurrencyInfo, type CurrencyCode } from '../domain/currencies';
import { constantTable, lookup } from '../domain/table';

export interface FormatCurrencyOptions {
  showSymbol?: boolean;
  showSign?: boolean;
  compact?: boolean;
  /** Defaults to the currency's own number of decimals. */
  decimals?: number;
  /** Prefix with the code and a space instead of the symbol. */
  useCodeFallback?: boolean;
}

/** What stands before the digits of an amount in each currency; a code is followed by a space. */
const MONEY_PREFIXES: Readonly<Record<CurrencyCode, string>> = constantTable({
  USD: '$',
  EUR: '\u20AC',
  GBP: '\u00A3',
  CHF: 'CHF ',
  JPY: '\u00A5',
  CAD: 'CA$',
  AUD: 'A$',
  NZD: 'NZ$',
  HKD: 'HK$',
  SGD: 'SGD ',
  CNY: 'CN\u00A5',
  INR: '\u20B9',
  BRL: 'R$',
  MXN: 'MX$',
  SEK: 'SEK ',
  NOK: 'NOK ',
  DKK: 'DKK ',
  ZAR: 'ZAR ',
  KRW: '\u20A9',
  TWD: 'NT$',
  THB: 'THB ',
  MYR: 'MYR ',
  IDR: 'IDR ',
  PHP: '\u20B1',
  ILS: '\u20AA',
  AED: 'AED ',
  SAR: 'SAR ',
  PLN: 'PLN ',
  CZK: 'CZK ',
  HUF: 'HUF ',
  RUB: 'RUB ',
  TRY: 'TRY ',
});

const COMPACT_STEPS = [
  { size: 1_000_000_000, suffix: 'B' },
  { size: 1_000_000, suffix: 'M' },
  { size: 1_000, suffix: 'K' },
] as const;

const groupedFormats = new Map<number, Intl.NumberFormat>();

function groupedDigits(amount: number, decimals: number): string {
  let format = groupedFormats.get(decimals);
  if (!format) {
    // Intl rounds halves away from zero, as written in decimal.
    format = new Intl.NumberFormat('en-US', {
      useGrouping: true,
      minimumFractionDigits: decimals,
      maximumFractionDigits: decimals,
    });
    groupedFormats.set(decimals, format);
  }
  return format.format(amount);
}

/**
 * One decimal of the largest step the amount reaches; what rounds up to a
 * thousand of a step is written in the next one, so 999,999 reads 1.0M, never
 * 1000.0K. The top step is not grouped (1500.0B).
 */
function compactDigits(amount: number): string | undefined {
  const index = COMPACT_STEPS.findIndex(({ size }) => amount >= size);
  if (index < 0) return undefined;
  const step = COMPACT_STEPS[index]!;
  const larger = COMPACT_STEPS[index - 1];
  const shown = (amount / step.size).toFixed(1);
  if (larger && Number(shown) >= 1000) return (amount / larger.size).toFixed(1) + larger.suffix;
  return shown + step.suffix;
}

/** The prefix of an amount: the code and a space with `useCode`; US dollars' for a code outside the table. */
export function moneyPrefix(currency: string, useCode = false): string {
  if (useCode) return `${currency} `;
  return lookup(MONEY_PREFIXES, currency) ?? MONEY_PREFIXES.USD;
}

export function formatCurrency(
  value: number | null | undefined,
  currency: string = 'USD',
  options: FormatCurrencyOptions = {},
): string {
  const { showSymbol = true, showSign = false, compact = false, useCodeFallback = false } = options;
  const info = getCurrencyInfo(currency) ?? CurrencyInfo.USD;
  const prefix = showSymbol ? moneyPrefix(currency, useCodeFallback) : '';

  if (typeof value !== 'number' || !Number.isFinite(value)) return `${prefix}--`;

  const amount = Math.abs(value);
  const decimals = options.decimals ?? info.decimals;
  const text = (compact ? compactDigits(amount) : undefined) ?? groupedDigits(amount, decimals);
  const sign = value < 0 ? '-' : showSign && value > 0 ? '+' : '';
  return sign + prefix + text;
}

/** The codes in the order of the currency table. */
export function getSupportedCurrencies(): CurrencyCode[] {
  return Object.keys(CurrencyInfo) as CurrencyCode[];
}

export function getCurrencySymbol(code: string): string {
  return getCurrencyInfo(code)?.symbol ?? '$';
}
