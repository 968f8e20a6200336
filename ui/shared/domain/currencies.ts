import { constantTable, lookup } from './table';

/** The supported ISO 4217 codes, in the order every currency list shows them. */
export const CurrencyCode = {
  USD: 'USD',
  EUR: 'EUR',
  GBP: 'GBP',
  CHF: 'CHF',
  JPY: 'JPY',
  CAD: 'CAD',
  AUD: 'AUD',
  NZD: 'NZD',
  HKD: 'HKD',
  SGD: 'SGD',
  CNY: 'CNY',
  INR: 'INR',
  BRL: 'BRL',
  MXN: 'MXN',
  SEK: 'SEK',
  NOK: 'NOK',
  DKK: 'DKK',
  ZAR: 'ZAR',
  KRW: 'KRW',
  TWD: 'TWD',
  THB: 'THB',
  MYR: 'MYR',
  IDR: 'IDR',
  PHP: 'PHP',
  ILS: 'ILS',
  AED: 'AED',
  SAR: 'SAR',
  PLN: 'PLN',
  CZK: 'CZK',
  HUF: 'HUF',
  RUB: 'RUB',
  TRY: 'TRY',
} as const;
export type CurrencyCode = (typeof CurrencyCode)[keyof typeof CurrencyCode];

export const SUPPORTED_CURRENCIES: readonly CurrencyCode[] = Object.freeze(Object.values(CurrencyCode));

export interface CurrencyInfoEntry {
  symbol: string;
  name: string;
  /** Decimals shown; amounts themselves are never cut to them. */
  decimals: number;
}

export const CurrencyInfo: Readonly<Record<CurrencyCode, CurrencyInfoEntry>> = constantTable({
  USD: { symbol: '$', name: 'US Dollar', decimals: 2 },
  EUR: { symbol: '\u20AC', name: 'Euro', decimals: 2 },
  GBP: { symbol: '\u00A3', name: 'British Pound', decimals: 2 },
  CHF: { symbol: 'CHF', name: 'Swiss Franc', decimals: 2 },
  JPY: { symbol: '\u00A5', name: 'Japanese Yen', decimals: 0 },
  CAD: { symbol: 'CA$', name: 'Canadian Dollar', decimals: 2 },
  AUD: { symbol: 'A$', name: 'Australian Dollar', decimals: 2 },
  NZD: { symbol: 'NZ$', name: 'New Zealand Dollar', decimals: 2 },
  HKD: { symbol: 'HK$', name: 'Hong Kong Dollar', decimals: 2 },
  SGD: { symbol: 'S$', name: 'Singapore Dollar', decimals: 2 },
  CNY: { symbol: '\u00A5', name: 'Chinese Yuan', decimals: 2 },
  INR: { symbol: '\u20B9', name: 'Indian Rupee', decimals: 2 },
  BRL: { symbol: 'R$', name: 'Brazilian Real', decimals: 2 },
  MXN: { symbol: 'MX$', name: 'Mexican Peso', decimals: 2 },
  SEK: { symbol: 'kr', name: 'Swedish Krona', decimals: 2 },
  NOK: { symbol: 'kr', name: 'Norwegian Krone', decimals: 2 },
  DKK: { symbol: 'kr', name: 'Danish Krone', decimals: 2 },
  ZAR: { symbol: 'R', name: 'South African Rand', decimals: 2 },
  KRW: { symbol: '\u20A9', name: 'South Korean Won', decimals: 0 },
  TWD: { symbol: 'NT$', name: 'Taiwan Dollar', decimals: 2 },
  THB: { symbol: '\u0E3F', name: 'Thai Baht', decimals: 2 },
  MYR: { symbol: 'RM', name: 'Malaysian Ringgit', decimals: 2 },
  IDR: { symbol: 'Rp', name: 'Indonesian Rupiah', decimals: 0 },
  PHP: { symbol: '\u20B1', name: 'Philippine Peso', decimals: 2 },
  ILS: { symbol: '\u20AA', name: 'Israeli Shekel', decimals: 2 },
  AED: { symbol: '\u062F.\u0625', name: 'UAE Dirham', decimals: 2 },
  SAR: { symbol: '\uFDFC', name: 'Saudi Riyal', decimals: 2 },
  PLN: { symbol: 'z\u0142', name: 'Polish Zloty', decimals: 2 },
  CZK: { symbol: 'K\u010D', name: 'Czech Koruna', decimals: 2 },
  HUF: { symbol: 'Ft', name: 'Hungarian Forint', decimals: 0 },
  RUB: { symbol: '\u20BD', name: 'Russian Ruble', decimals: 2 },
  TRY: { symbol: '\u20BA', name: 'Turkish Lira', decimals: 2 },
});

export function isCurrencyCode(code: unknown): code is CurrencyCode {
  return lookup(CurrencyCode, code) !== undefined;
}

/** The entry of a supported code; nothing for any other text (callers pick their fallback). */
export function getCurrencyInfo(code: unknown): CurrencyInfoEntry | undefined {
  return lookup(CurrencyInfo, code);
}
