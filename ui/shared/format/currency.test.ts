import { describe, expect, it } from 'vitest';

import { SUPPORTED_CURRENCIES } from '../domain';
import { formatCurrency, getCurrencySymbol, getSupportedCurrencies, type FormatCurrencyOptions } from './currency';

type Row = [label: string, value: number | null | undefined, currency: string, options: FormatCurrencyOptions, expected: string];

describe('formatCurrency', () => {
  const cases: Row[] = [
    ['currency decimals by default', 1234.5, 'USD', {}, '$1,234.50'],
    ['decimals 0 rounds', 1234.5, 'USD', { decimals: 0 }, '$1,235'],
    ['negative with decimals 2', -1234.5, 'USD', { decimals: 2 }, '-$1,234.50'],
    ['compact thousands', 1234.5, 'USD', { compact: true }, '$1.2K'],
    ['compact stays below M', 999_999, 'USD', { compact: true }, '$1000.0K'],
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
    ['multi-letter symbol', 10, 'CHF', {}, 'CHF10.00'],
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
