// An amount that did not decrypt reads as NaN: the totals in a currency leave
// its item out and count it, as they do an item without a rate, instead of
// counting it as 0. Regression: an unreadable market value read as 0.

import { describe, expect, it } from 'vitest';

import { buildAssetOverview, valueInBaseCurrency } from '../../views/Assets/assetOverview';
import { buildExpenseOverview } from '../../views/Expenses/expenseOverview';
import { buildIncomeOverview } from '../../views/Income/incomeOverview';
import { buildLiabilityOverview, liabilityTerms } from '../../views/Liabilities/liabilityOverview';
import { compareAssets, countUnconvertedAssets } from '../comparison';
import { asset, expense, income, liability } from './__fixtures__/records';
import {
  calculateAssetsByCategoryInCurrency,
  calculateManualIncomeInCurrency,
  computeSummary,
  convertCurrency,
  getAssetValueInCurrency,
  getLiabilityValueInCurrency,
} from '.';

const RATES = { USD: 1, EUR: 0.5 };

describe('an unreadable amount', () => {
  it.each([
    ['a market value', asset({ category: 'CASH', marketValue: NaN })],
    ['the equity value that counts', asset({ category: 'VENTURE_CAPITAL', marketValue: 1000, equityMarketValue: NaN })],
    ['a market value in another currency', asset({ category: 'STOCKS', marketValue: NaN, currency: 'EUR' })],
  ])('has no value in any currency: %s', (_case, unreadable) => {
    expect(getAssetValueInCurrency(unreadable, 'USD', RATES)).toBeUndefined();
    expect(getAssetValueInCurrency(unreadable, unreadable.currency, {})).toBeUndefined();
    expect(valueInBaseCurrency(unreadable, 'USD', RATES)).toBeUndefined();
  });

  it('is left out of the totals and counted, the readable items summed', () => {
    const assets = [asset({ category: 'CASH', marketValue: 100 }), asset({ category: 'CASH', marketValue: NaN })];
    expect(calculateAssetsByCategoryInCurrency(assets, 'USD', RATES)).toEqual({
      byCategory: { CASH: 100 },
      complete: false,
    });
    expect(getLiabilityValueInCurrency(liability({ currentBalance: NaN }), 'USD', RATES)).toBeUndefined();
    expect(convertCurrency(NaN, 'USD', 'USD', {})).toBeUndefined();
    const incomes = [income({ amount: 10, frequency: 'MONTHLY' }), income({ amount: NaN, frequency: 'MONTHLY' })];
    expect(calculateManualIncomeInCurrency(incomes, 'USD', RATES)).toEqual({
      value: 120,
      complete: false,
      unconvertedCount: 1,
    });
  });

  it('is left out of the portfolio summary and counted apart from the items without a rate', () => {
    const summary = computeSummary(
      [
        asset({ category: 'CASH', marketValue: 100, liquidity: 'LIQUID' }),
        asset({ category: 'CASH', marketValue: NaN, liquidity: 'LIQUID' }),
        // Unreadable and without a rate: counted once, as unreadable.
        asset({ category: 'CASH', marketValue: NaN, currency: 'GBP' }),
        asset({ category: 'CASH', marketValue: 5, currency: 'GBP' }),
      ],
      [liability({ currentBalance: 40 }), liability({ currentBalance: NaN })],
      [income({ amount: 10, frequency: 'ANNUAL' }), income({ amount: NaN })],
      [expense({ amount: NaN })],
      0.2,
      'USD',
      RATES,
    );
    expect(summary).toMatchObject({
      totalAssets: 100,
      liquidAssets: 100,
      totalLiabilities: 40,
      manualIncome: 10,
      manualExpenses: 0,
      unconvertedItemCount: 1,
      unreadableItemCount: 5,
    });
    expect(summary.assetAllocation).toEqual({ CASH: 100 });
  });

  // One readable item counted, one without a rate, and two unreadable (one of them also without a rate).
  const fourOf = <T>(make: (amount: number, currency: 'USD' | 'GBP') => T): T[] => [
    make(100, 'USD'),
    make(5, 'GBP'),
    make(NaN, 'USD'),
    make(NaN, 'GBP'),
  ];
  it.each<[string, () => { total: number; leftOut: number; unreadable: number }]>([
    [
      'the assets page',
      () => {
        const overview = buildAssetOverview(
          fourOf((marketValue, currency) => asset({ category: 'CASH', marketValue, currency })),
          'USD',
          RATES,
        );
        return { total: overview.total, leftOut: overview.unconverted, unreadable: overview.unreadable };
      },
    ],
    [
      'the liabilities page',
      () =>
        buildLiabilityOverview(
          fourOf((currentBalance, currency) => liability({ currentBalance, currency })),
          [],
          { totalLiabilities: 100, totalAssociatedDebt: 0 },
          'USD',
          RATES,
        ),
    ],
    [
      'the income page',
      () =>
        buildIncomeOverview(
          [],
          fourOf((amount, currency) => income({ amount, currency, frequency: 'ANNUAL' })),
          'USD',
          RATES,
        ),
    ],
    [
      'the expenses page',
      () =>
        buildExpenseOverview(
          [],
          fourOf((amount, currency) => expense({ amount, currency, frequency: 'ANNUAL' })),
          'USD',
          RATES,
        ),
    ],
  ])('is counted apart from the items without a rate on %s', (_page, overview) => {
    expect(overview()).toMatchObject({ total: 100, leftOut: 1, unreadable: 2 });
  });

  it('reads as unreadable in the comparison, with no change and not counted as unconverted', () => {
    const before = asset({ id: 'a', description: 'Vault', category: 'CASH', marketValue: NaN, cost: 10 });
    const after = asset({ id: 'a', description: 'Vault', category: 'CASH', marketValue: 0 });
    const [diff] = compareAssets([before], [after], 'USD', RATES);
    expect(diff).toMatchObject({
      oldValue: NaN,
      newValue: 0,
      valueDelta: null,
      percentChange: null,
      status: 'CHANGED',
    });
    expect(countUnconvertedAssets([diff!])).toBe(0);
    const sealed = asset({
      id: 'b',
      description: 'v1:stored',
      category: 'CASH',
      marketValue: 5,
      unreadable: { description: 'v1:stored' },
    });
    expect(compareAssets([], [sealed], 'USD', RATES)[0]?.description).toBe('Unreadable');
  });

  it.each<[string, Partial<Parameters<typeof liability>[0]>, string]>([
    ['an unreadable rate', { interestRate: NaN, monthlyPayment: 250 }, 'Unreadable interest • $250/mo'],
    ['an unreadable payment', { interestRate: 4.5, monthlyPayment: NaN }, '4.5% interest • Unreadable/mo'],
  ])('shows %s in the liability terms', (_case, fields, text) => {
    expect(liabilityTerms(liability({ currency: 'USD', ...fields }))).toBe(text);
  });
});
