// An amount that did not decrypt reads as NaN: the totals in a currency leave
// its item out and count it, as they do an item without a rate, instead of
// counting it as 0. Regression: an unreadable market value read as 0.

import { describe, expect, it } from 'vitest';

import { valueInBaseCurrency } from '../../views/Assets/assetOverview';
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
    expect(calculateAssetsByCategoryInCurrency(assets, 'USD', RATES)).toEqual({ byCategory: { CASH: 100 }, complete: false });
    expect(getLiabilityValueInCurrency(liability({ currentBalance: NaN }), 'USD', RATES)).toBeUndefined();
    expect(convertCurrency(NaN, 'USD', 'USD', {})).toBeUndefined();
    const incomes = [income({ amount: 10, frequency: 'MONTHLY' }), income({ amount: NaN, frequency: 'MONTHLY' })];
    expect(calculateManualIncomeInCurrency(incomes, 'USD', RATES)).toEqual({ value: 120, complete: false, unconvertedCount: 1 });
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
});
