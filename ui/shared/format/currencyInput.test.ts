import { describe, expect, it } from 'vitest';

import {
  formatCurrencyInput,
  parseCurrencyInput,
  sanitizeCurrencyInput,
  type CurrencyInputOptions,
  type CurrencyInputResult,
} from './currencyInput';

describe('sanitizeCurrencyInput', () => {
  it.each([
    ['', false, ''],
    ['$1,234.50', false, '1234.50'],
    ['1.2.3', false, '1.23'],
    ['-5', false, '5'],
    ['-5', true, '-5'],
    ['  -5', true, '-5'],
    ['5-', true, '5'],
    ['--5', true, '-5'],
    ['abc', true, ''],
    ['12 345', false, '12345'],
  ])('%j (negative allowed: %s) -> %j', (text, allowNegative, expected) => {
    expect(sanitizeCurrencyInput(text, allowNegative)).toBe(expected);
  });
});

describe('parseCurrencyInput', () => {
  it.each([
    ['$1,234.50', 1234.5],
    ['€ 1 000', 1000],
    ['£-3.5', -3.5],
    ['¥12abc', 12],
    ['1.2.3', 1.2],
    ['-', null],
    ['.', null],
    ['', null],
    ['   ', null],
    ['abc', null],
    ['1e999', null],
  ])('%j -> %s', (text, expected) => {
    expect(parseCurrencyInput(text)).toBe(expected);
  });

  it('gives none for no text', () => {
    expect(parseCurrencyInput(null)).toBeNull();
    expect(parseCurrencyInput(undefined)).toBeNull();
  });
});

describe('formatCurrencyInput', () => {
  const result = (formatted: string, raw: string, numericValue: number | null): CurrencyInputResult => ({
    formatted,
    raw,
    numericValue,
  });

  it.each<[string, CurrencyInputOptions, CurrencyInputResult]>([
    ['0012345.678', {}, result('12,345.67', '12345.67', 12345.67)],
    ['.5', {}, result('.5', '.5', 0.5)],
    ['1.2.3', {}, result('1.23', '1.23', 1.23)],
    ['abc', {}, result('', '', null)],
    ['', {}, result('', '', null)],
    ['   ', {}, result('', '', null)],
    ['-5', {}, result('5', '5', 5)],
    ['-5', { allowNegative: true }, result('-5', '-5', -5)],
    ['-', { allowNegative: true }, result('-', '-', null)],
    ['-.', { allowNegative: true }, result('-.', '-.', null)],
    ['.', {}, result('.', '.', null)],
    ['000', {}, result('0', '0', 0)],
    ['0.99', {}, result('0.99', '0.99', 0.99)],
    ['1234567', {}, result('1,234,567', '1234567', 1234567)],
    ['1234.', {}, result('1,234.', '1234.', 1234)],
    ['-0001234.5', { allowNegative: true }, result('-1,234.5', '-1234.5', -1234.5)],
    ['1.23456', { maxDecimals: 4 }, result('1.2345', '1.2345', 1.2345)],
    ['9.999', {}, result('9.99', '9.99', 9.99)],
    ['$1,000,000.00', {}, result('1,000,000.00', '1000000.00', 1000000)],
  ])('%j %o', (text, options, expected) => {
    expect(formatCurrencyInput(text, options)).toEqual(expected);
  });
});
