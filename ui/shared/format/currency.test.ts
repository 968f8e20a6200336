import { describe, expect, it } from 'vitest';

import { SUPPORTED_CURRENCIES } from '../domain';
import { formatCurrency, getCurrencySymbol, getSupportedCurrencies, type FormatCurrencyOptions } from './currency';
import { formatWholeMoney } from './wholeMoney';

type Row = [
  label: string,
  value: number | null | undefined,
  currency: string,
  options: FormatCurrencyOptions,
  expected: string,
];

describe('formatCurrency', () => {
  const cases: Row[] = [
    ['currency decimals by default', 1234.5, 'USD', {}, '$1,234.50'],
    ['decimals 0 rounds', 1234.5, 'USD', { decimals: 0 }, '$1,235'],
    ['negative with decimals 2', -1234.5, 'USD', { decimals: 2 }, '-$1,234.50'],
    ['compact thousands', 1234.5, 'USD', { compact: true }, '$1.2K'],
    ['compact that rounds to a thousand K reads M', 999_999, 'USD', { compact: true }, '$1.0M'],
    ['compact that rounds to a thousand M reads B', 999_960_000, 'USD', { compact: true }, '$1.0B'],
    ['compact just below the rounding', 999_949, 'USD', { compact: true }, '$999.9K'],
    ['compact negative thousands, sign first', -50_000, 'EUR', { compact: true }, '-€50.0K'],
    ['compact millions', 1_250_000, 'USD', { compact: true }, '$1.3M'],
    ['compact billions', 2_500_000_000, 'USD', { compact: true }, '$2.5B'],
    ['compact is not grouped', 1.5e12, 'USD', { compact: true }, '$1500.0B'],
    ['compact ignores decimals', 1500, 'USD', { compact: true, decimals: 3 }, '$1.5K'],
    ['compact below 1000 uses the decimals', 999.5, 'USD', { compact: true }, '$999.50'],
    ['compact negative', -2_500_000, 'EUR', { compact: true }, '-€2.5M'],
    ['tiny negative keeps its sign', -0.004, 'USD', { decimals: 2 }, '-$0.00'],
    ['zero has no sign with showSign', 0, 'USD', { showSign: true }, '$0.00'],
    ['positive with showSign', 12, 'USD', { showSign: true }, '+$12.00'],
    ['negative with showSign', -12, 'USD', { showSign: true }, '-$12.00'],
    ['without symbol', 1234.5, 'USD', { showSymbol: false }, '1,234.50'],
    ['yen has no decimals', 1234.56, 'JPY', {}, '¥1,235'],
    ['francs with a space', 10, 'CHF', {}, 'CHF 10.00'],
    ['yuan told from yen', 12500, 'CNY', { decimals: 0 }, 'CN¥12,500'],
    ['yen', 300000, 'JPY', {}, '¥300,000'],
    ['rupiah by its code', -1999, 'IDR', {}, '-IDR 1,999'],
    ['shekel', 50000, 'ILS', { decimals: 0 }, '₪50,000'],
    ['code prefix', 10, 'EUR', { useCodeFallback: true }, 'EUR 10.00'],
    ['unknown currency uses the USD entry', 10, 'XYZ', {}, '$10.00'],
    ['prototype key is not a currency', 10, 'constructor', {}, '$10.00'],
    ['NaN in EUR', Number.NaN, 'EUR', {}, '€--'],
    ['NaN with code prefix', Number.NaN, 'EUR', { useCodeFallback: true }, 'EUR --'],
    ['infinity without symbol', Number.POSITIVE_INFINITY, 'USD', { showSymbol: false }, '--'],
    ['undefined', undefined, 'USD', {}, '$--'],
    ['null', null, 'GBP', {}, '£--'],
  ];

  it.each(cases)('%s', (_label, value, currency, options, expected) => {
    expect(formatCurrency(value, currency, options)).toBe(expected);
  });

  it('defaults to US dollars', () => {
    expect(formatCurrency(5)).toBe('$5.00');
  });
});

describe('formatWholeMoney', () => {
  it.each<[number | null, string, string]>([
    [1234.5, 'USD', '$1,235'],
    [-0.4, 'EUR', '€0'],
    [-12500, 'CHF', '-CHF 12,500'],
    [12500, 'CNY', 'CN¥12,500'],
    [12, 'XYZ', 'XYZ 12'],
    [Number.NaN, 'CHF', 'CHF --'],
  ])('%s %s reads %s', (amount, currency, text) => expect(formatWholeMoney(amount, currency)).toBe(text));

  it('writes every currency as the formatter does', () => {
    for (const code of SUPPORTED_CURRENCIES)
      expect(formatWholeMoney(-12500, code)).toBe(formatCurrency(-12500, code, { decimals: 0 }));
  });

  it('tells every currency apart', () => {
    expect(new Set(SUPPORTED_CURRENCIES.map((code) => formatCurrency(1, code))).size).toBe(SUPPORTED_CURRENCIES.length);
  });
});

describe('currency lookups', () => {
  it('lists the codes in table order', () => {
    const codes = getSupportedCurrencies();
    expect(codes).toEqual([...SUPPORTED_CURRENCIES]);
    expect(codes).toHaveLength(32);
    expect([codes[0], codes[31]]).toEqual(['USD', 'TRY']);
  });

  it.each([
    ['EUR', '€'],
    ['SEK', 'kr'],
    ['AED', 'د.إ'],
    ['XYZ', '$'],
    ['toString', '$'],
    ['', '$'],
  ])('symbol of %j is %j', (code, symbol) => {
    expect(getCurrencySymbol(code)).toBe(symbol);
  });
});
