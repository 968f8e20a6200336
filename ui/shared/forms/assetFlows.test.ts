import { describe, expect, it } from 'vitest';

import { asset } from '../analytics/__fixtures__/records';
import { calculateAssetIncomeInCurrency } from '../analytics';
import { assetFlowsOf } from './assetFlows';

const RATES = { USD: 1, EUR: 0.5 };

describe('asset flows', () => {
  const assets = [
    asset({ category: 'CASH', currency: 'USD', annualIncome: 100, annualExpense: 0 }),
    asset({ category: 'CASH', currency: 'EUR', annualIncome: 50, associatedDebt: 10 }),
    // No rate: counted as left out wherever it has an amount.
    asset({ category: 'CASH', currency: 'JPY', annualIncome: 7, annualExpense: 3, associatedDebt: 5 }),
    asset({ category: 'REAL_ESTATE', currency: 'USD', annualIncome: -20, annualExpense: 40 }),
    // Unreadable amounts take no part at all.
    asset({ category: 'REAL_ESTATE', currency: 'USD', annualIncome: Number.NaN, annualExpense: Number.NaN }),
    asset({ category: 'OTHERS', currency: 'JPY', associatedDebt: 0 }),
  ];

  it('sums the yearly amounts per category in the base currency and counts what has no rate', () => {
    const flows = assetFlowsOf(assets, 'USD', RATES);
    expect(Object.fromEntries(flows.income)).toEqual({
      CASH: { total: 200, leftOut: 1, unreadable: 0 },
      REAL_ESTATE: { total: -20, leftOut: 0, unreadable: 0 },
    });
    expect(Object.fromEntries(flows.expense)).toEqual({
      CASH: { total: 0, leftOut: 1, unreadable: 0 },
      REAL_ESTATE: { total: 40, leftOut: 0, unreadable: 0 },
    });
    expect(flows.debtLeftOut).toBe(1);
    // The charitable share's income from assets is the summary's own.
    expect(flows.positiveIncome).toEqual(calculateAssetIncomeInCurrency(assets, 'USD', RATES));
  });

  it('is remembered for the same assets, base and rates, and walked again when one of them changes', () => {
    const flows = assetFlowsOf(assets, 'USD', RATES);
    expect(assetFlowsOf([...assets], 'USD', { ...RATES })).toBe(flows);
    expect(assetFlowsOf(assets, 'EUR', RATES)).not.toBe(flows);
    expect(assetFlowsOf(assets, 'USD', { ...RATES, JPY: 150 }).debtLeftOut).toBe(0);
    expect(assetFlowsOf(assets.slice(1), 'USD', RATES)).not.toBe(flows);
  });
});
