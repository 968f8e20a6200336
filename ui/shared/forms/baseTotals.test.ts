import { describe, expect, it } from 'vitest';

import { convertCurrency, type ExchangeRateMap } from '../analytics';
import type { CurrencyCode } from '../domain';
import { converterToBase } from './baseTotals';

const RATES: ExchangeRateMap = { USD: 1, EUR: 0.9, GBP: 0, JPY: Number.NaN };

describe('converterToBase', () => {
  // Each currency's rates are looked up once, and every amount still converts exactly as convertCurrency converts it.
  it.each<[string, number, CurrencyCode | undefined]>([
    ['the base itself', 12.5, 'USD'],
    ['no currency, taken as the base', 12.5, undefined],
    ['a currency with a rate', 12.5, 'EUR'],
    ['the same currency again', 7, 'EUR'],
    ['a rate of 0', 12.5, 'GBP'],
    ['a rate that is not a number', 12.5, 'JPY'],
    ['a currency without a rate', 12.5, 'CHF'],
    ['an amount that could not be read', Number.NaN, 'EUR'],
    ['an unreadable amount in the base', Number.NaN, 'USD'],
  ])('%s', (_case, amount, currency) => {
    const toBase = converterToBase('USD', RATES);
    toBase(1, currency);
    expect(toBase(amount, currency)).toBe(convertCurrency(amount, currency || 'USD', 'USD', RATES));
  });
});
