import { describe, expect, it } from 'vitest';
import {
  annualizeAmount,
  calculateAssetAllocation,
  calculateAssetIncome,
  calculateAssetIncomeByCategory,
  calculateAssetIncomeInCurrency,
  calculateAssetsByCategory,
  calculateAssetsByCategoryInCurrency,
  calculateCashRatio,
  calculateCharitablePercentageInCurrency,
  calculateCharitableTotalInCurrency,
  calculateDebtToAssetRatio,
  calculateDebtToEquityRatio,
  calculateEmbeddedTaxLiability,
  calculateEmbeddedTaxLiabilityPerCurrency,
  calculateExpensesByCategoryInCurrency,
  calculateIncomeByCategoryInCurrency,
  calculateInvestableAssetAllocation,
  calculateLiabilityRatio,
  calculateLifestyleAssetRatio,
  calculateLiquidityRatio,
  calculatePortfolioRatios,
  calculateProductiveAssetRatio,
  calculateTotalAssets,
  calculateTotalIncomeInCurrency,
  calculateTotalUnrealizedGains,
  calculateUnrealizedGainsByCategory,
  convertCurrency,
  DEFAULT_CAPITAL_GAINS_TAX_RATES,
  ExchangeRateMap,
  getAssetValue,
  getDefaultTaxRateForCurrency,
} from '.';
import { SUPPORTED_CURRENCIES } from '../domain';
import { asset, expense, income, liability } from './__fixtures__/records';

describe('convertCurrency', () => {
  it.each<[string, number, 'EUR' | 'USD' | 'GBP', 'EUR' | 'USD' | 'GBP', ExchangeRateMap, number | undefined]>([
    ['same currency, no rates', 100, 'EUR', 'EUR', {}, 100],
    ['no rates', 100, 'EUR', 'USD', {}, undefined],
    ['EUR to USD', 100, 'EUR', 'USD', { EUR: 0.5, USD: 1 }, 200],
    ['EUR to GBP through the dollar', 100, 'EUR', 'GBP', { EUR: 0.5, GBP: 0.8 }, 160],
    ['a zero rate', 100, 'EUR', 'USD', { EUR: 0, USD: 1 }, undefined],
    ['a negative rate', 100, 'EUR', 'USD', { EUR: 0.5, USD: -1 }, undefined],
    ['a NaN rate', 100, 'EUR', 'USD', { EUR: Number.NaN, USD: 1 }, undefined],
    ['an infinite rate', 100, 'EUR', 'USD', { EUR: 0.5, USD: Number.POSITIVE_INFINITY }, undefined],
  ])('%s', (_, amount, from, to, rates, expected) => {
    expect(convertCurrency(amount, from, to, rates)).toBe(expected);
  });

  it('finds no rate under a prototype name', () => {
    expect(convertCurrency(1, 'constructor' as 'USD', 'EUR', { EUR: 1 })).toBeUndefined();
  });
});

describe('getAssetValue', () => {
  it.each([
    [
      'private equity counts its equity value',
      asset({ category: 'PRIVATE_EQUITY', marketValue: 800, equityMarketValue: 500 }),
      500,
    ],
    ['an equity value of 0 counts', asset({ category: 'VENTURE_CAPITAL', marketValue: 1000, equityMarketValue: 0 }), 0],
    ['stocks ignore an equity value', asset({ category: 'STOCKS', marketValue: 1000, equityMarketValue: 5 }), 1000],
    [
      'a NaN equity value counts as absent',
      asset({ category: 'PRIVATE_EQUITY', marketValue: 70, equityMarketValue: Number.NaN }),
      70,
    ],
    ['a NaN market value counts as missing', asset({ category: 'CASH', marketValue: Number.NaN }), 0],
  ])('%s', (_, a, expected) => {
    expect(getAssetValue(a)).toBe(expected);
  });
});

describe('face-value totals and ratios', () => {
  it('adds 100 USD and 100 EUR at face value', () => {
    const assets = [
      asset({ category: 'CASH', marketValue: 100 }),
      asset({ category: 'CASH', marketValue: 100, currency: 'EUR' }),
    ];
    expect(calculateTotalAssets(assets)).toBe(200);
  });

  it('gives no ratios (not applicable) and an empty allocation without assets', () => {
    expect(calculateLiquidityRatio([])).toBeNull();
    expect(calculateDebtToAssetRatio([], [liability({ currentBalance: 5 })])).toBeNull();
    expect(Object.keys(calculateAssetAllocation([]))).toEqual([]);
  });

  it.each([
    ['net worth exactly 0', 100, null],
    ['negative net worth', 200, null],
    ['positive net worth', 50, 1],
  ])('debt-to-equity with %s', (_, balance, expected) => {
    const assets = [asset({ category: 'CASH', marketValue: 100 })];
    expect(calculateDebtToEquityRatio(assets, [liability({ currentBalance: balance })])).toBe(expected);
  });

  it('allocates CASH 40 and STOCKS 60 in first-occurrence order', () => {
    const allocation = calculateAssetAllocation([
      asset({ category: 'CASH', marketValue: 30 }),
      asset({ category: 'STOCKS', marketValue: 60 }),
      asset({ category: 'CASH', marketValue: 10 }),
    ]);
    expect(Object.entries(allocation)).toEqual([
      ['CASH', 40],
      ['STOCKS', 60],
    ]);
  });

  it('gives an empty investable allocation to use assets only', () => {
    expect(
      Object.keys(calculateInvestableAssetAllocation([asset({ category: 'USE_ASSETS', marketValue: 9 })])),
    ).toEqual([]);
  });

  it('skips a NaN amount instead of spoiling the sum', () => {
    const assets = [asset({ category: 'CASH', marketValue: 5 }), asset({ category: 'CASH', marketValue: Number.NaN })];
    expect(calculateTotalAssets(assets)).toBe(5);
  });

  it('keeps "__proto__" from package data as an ordinary category', () => {
    const odd = asset({ category: '__proto__' as 'CASH', marketValue: 50 });
    const allocation = calculateAssetAllocation([asset({ category: 'CASH', marketValue: 50 }), odd]);
    expect(Object.entries(allocation)).toEqual([
      ['CASH', 50],
      ['__proto__', 50],
    ]);
  });

  it('sums each category at face value, private equity at its equity value', () => {
    const byCategory = calculateAssetsByCategory([
      asset({ category: 'CASH', marketValue: 30 }),
      asset({ category: 'PRIVATE_EQUITY', marketValue: 800, equityMarketValue: 500 }),
      asset({ category: 'CASH', marketValue: 20, currency: 'EUR' }),
    ]);
    expect({ ...byCategory }).toEqual({ CASH: 50, PRIVATE_EQUITY: 500 });
  });

  // Cash 10, stocks 20, real estate 30, use assets 40 of a total of 100; 150 of liabilities.
  const spread = [
    asset({ category: 'CASH', marketValue: 10 }),
    asset({ category: 'STOCKS', marketValue: 20 }),
    asset({ category: 'REAL_ESTATE', marketValue: 30 }),
    asset({ category: 'USE_ASSETS', marketValue: 40 }),
  ];
  it.each([
    ['cash: the CASH assets', () => calculateCashRatio(spread), 10],
    [
      'productive: stocks and real estate among the productive categories',
      () => calculateProductiveAssetRatio(spread),
      50,
    ],
    ['lifestyle: the use assets', () => calculateLifestyleAssetRatio(spread), 40],
    [
      'liability ratio: may exceed 100',
      () => calculateLiabilityRatio(spread, [liability({ currentBalance: 150 })]),
      150,
    ],
    [
      'liability ratio: associated debt is not counted',
      () => calculateLiabilityRatio([asset({ category: 'REAL_ESTATE', marketValue: 100, associatedDebt: 80 })], []),
      0,
    ],
    ['no assets: not applicable', () => calculateCashRatio([]), null],
  ])('%s', (_, ratio, expected) => {
    expect(ratio()).toBe(expected);
  });

  it('leaves out a category whose only asset cannot be converted', () => {
    const assets = [
      asset({ category: 'CASH', marketValue: 10 }),
      asset({ category: 'STOCKS', marketValue: 10, currency: 'EUR' }),
    ];
    const result = calculateAssetsByCategoryInCurrency(assets, 'USD', {});
    expect(result.complete).toBe(false);
    expect({ ...result.byCategory }).toEqual({ CASH: 10 });
  });
});

describe('income, expenses and cash flow', () => {
  it.each([
    ['ONE_TIME', 1000],
    ['MONTHLY', 12000],
    ['QUARTERLY', 4000],
    ['SEMI_ANNUAL', 2000],
    ['ANNUAL', 1000],
    ['IRREGULAR', 1000],
    ['VARIABLE', 1000],
    ['WEEKLY', 1000],
    ['constructor', 1000],
  ])('1000 %s counts %d a year', (frequency, expected) => {
    expect(annualizeAmount(1000, frequency)).toBe(expected);
  });

  it('keeps negative asset income in the face-value sums but not in the converted one', () => {
    const assets = [
      asset({ category: 'REAL_ESTATE', annualIncome: 2000 }),
      asset({ category: 'STOCKS', annualIncome: -500 }),
      asset({ category: 'CASH', annualIncome: 0 }),
      asset({ category: 'CASH' }),
    ];
    expect(calculateAssetIncome(assets)).toBe(1500);
    expect({ ...calculateAssetIncomeByCategory(assets) }).toEqual({ REAL_ESTATE: 2000, STOCKS: -500 });
    expect(calculateAssetIncomeInCurrency(assets, 'USD', {})).toEqual({
      value: 2000,
      complete: true,
      unconvertedCount: 0,
    });
  });

  it('counts incomes that cannot be converted', () => {
    const incomes = [income({ amount: 100, frequency: 'MONTHLY' }), income({ amount: 50, currency: 'EUR' })];
    const assets = [asset({ category: 'STOCKS', annualIncome: 10, currency: 'GBP' })];
    expect(calculateTotalIncomeInCurrency(assets, incomes, 'USD', {})).toEqual({
      value: 1200,
      complete: false,
      unconvertedCount: 2,
    });
    expect(calculateIncomeByCategoryInCurrency([], 'USD', {})).toEqual({ byCategory: {}, complete: true });
  });

  it.each([
    ['2500 of 100000', 2500, 100_000, 2.5],
    ['1 of 3', 1, 3, 33.33],
    ['2 of 3, rounded up', 2, 3, 66.67],
    ['200 of 100, capped', 200, 100, 100],
    ['of no income', 200, 0, 0],
  ])('charitable share %s', (_, charity, totalIncome, percentage) => {
    const expenses = [expense({ category: 'CHARITABLE', amount: charity }), expense({ category: 'FOOD', amount: 999 })];
    expect(calculateCharitablePercentageInCurrency(expenses, totalIncome, 'USD', {})).toEqual({
      percentage,
      total: charity,
      complete: true,
      unconvertedCount: 0,
    });
  });

  it('sums expense records by category a year at a time, leaving out one it cannot convert', () => {
    const expenses = [
      expense({ category: 'FOOD', amount: 100, frequency: 'MONTHLY' }),
      expense({ category: 'FOOD', amount: 50, frequency: 'ANNUAL' }),
      expense({ category: 'EDUCATION', amount: 10, currency: 'EUR' }),
    ];
    expect(calculateExpensesByCategoryInCurrency(expenses, 'USD', {})).toEqual({
      byCategory: { FOOD: 1250 },
      complete: false,
    });
    expect(calculateExpensesByCategoryInCurrency(expenses, 'USD', { EUR: 0.5, USD: 1 })).toEqual({
      byCategory: { FOOD: 1250, EDUCATION: 20 },
      complete: true,
    });
  });

  it('reports a charitable EUR expense without rates as unconverted', () => {
    const expenses = [expense({ category: 'CHARITABLE', amount: 10, currency: 'EUR' })];
    expect(calculateCharitableTotalInCurrency(expenses, 'USD', {})).toEqual({
      value: 0,
      complete: false,
      unconvertedCount: 1,
    });
  });

  it('makes the share incomplete when the income it divides by is incomplete', () => {
    const expenses = [expense({ category: 'CHARITABLE', amount: 10 })];
    const partlyConverted = { value: 1000, complete: false, unconvertedCount: 2 };
    expect(calculateCharitablePercentageInCurrency(expenses, partlyConverted, 'USD', {})).toEqual({
      percentage: 1,
      total: 10,
      complete: false,
      unconvertedCount: 2,
    });
  });
});

describe('capital gains and tax', () => {
  it.each([
    ['CHF', 0],
    ['EUR', 0.26375],
    ['XXX', 0.238],
    ['constructor', 0.238],
  ])('default rate of %s is %d', (code, rate) => {
    expect(getDefaultTaxRateForCurrency(code)).toBe(rate);
  });

  it('has a default rate, a fraction from 0 to 1, for every supported currency', () => {
    expect(Object.keys(DEFAULT_CAPITAL_GAINS_TAX_RATES).sort()).toEqual([...SUPPORTED_CURRENCIES].sort());
    for (const rate of Object.values(DEFAULT_CAPITAL_GAINS_TAX_RATES)) expect(rate >= 0 && rate < 1).toBe(true);
  });

  it('taxes only positive gains: gains of 100 and -100 give 0 in total and 23.8 of tax', () => {
    const assets = [
      asset({ category: 'STOCKS', marketValue: 200, cost: 100 }),
      asset({ category: 'STOCKS', marketValue: 0, cost: 100 }),
      asset({ category: 'CASH', marketValue: 50 }),
    ];
    expect(calculateTotalUnrealizedGains(assets)).toEqual({
      total: 0,
      assetsWithCostBasis: 2,
      assetsWithoutCostBasis: 1,
    });
    expect(calculateEmbeddedTaxLiability(assets)).toBeCloseTo(23.8, 10);
    expect(Object.keys(calculateUnrealizedGainsByCategory(assets))).toEqual(['STOCKS']);
  });

  it('treats a cost of 0 as a cost basis', () => {
    expect(calculateEmbeddedTaxLiability([asset({ category: 'STOCKS', marketValue: 150, cost: 0 })], 0.1)).toBeCloseTo(
      15,
      10,
    );
  });

  it('taxes each gain at its own currency rate, the lookup guarding prototype names', () => {
    const assets = [
      asset({ category: 'STOCKS', marketValue: 150, cost: 100, currency: 'USD' }),
      asset({ category: 'STOCKS', marketValue: 2000, cost: 1000, currency: 'CHF' }),
      asset({ category: 'STOCKS', marketValue: 20, cost: 10, currency: 'constructor' as 'USD' }),
    ];
    // 50 x 0.238 + 1000 x 0 + 10 x 0.238
    expect(calculateEmbeddedTaxLiabilityPerCurrency(assets, getDefaultTaxRateForCurrency, 'USD')).toBeCloseTo(
      14.28,
      10,
    );
  });

  it('computes the slide-deck ratios: cash 40, liability ratio 150', () => {
    const assets = [
      asset({ category: 'CASH', marketValue: 40 }),
      asset({ category: 'CRYPTOCURRENCY', marketValue: 60 }),
    ];
    expect(calculatePortfolioRatios(assets, [liability({ currentBalance: 150 })])).toEqual({
      cash: 40,
      productive: 0,
      lifestyle: 0,
      liabilityRatio: 150,
    });
  });
});
