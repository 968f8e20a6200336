import { describe, expect, it } from 'vitest';
import {
  calculateAssetAllocation,
  calculateAssetExpenses,
  calculateAssetIncome,
  calculateAssetUnrealizedGain,
  calculateDebtToAssetRatio,
  calculateDebtToEquityRatio,
  calculateIlliquidAssets,
  calculateInvestableAssetAllocation,
  calculateLiabilityAllocation,
  calculateLiquidAssets,
  calculateLiquidityRatio,
  calculateManualExpenses,
  calculateManualIncome,
  calculateNetCashFlow,
  calculateNetWorth,
  calculateTotalAssets,
  calculateTotalAssociatedDebt,
  calculateTotalCostBasis,
  calculateTotalExpenses,
  calculateTotalIncome,
  calculateTotalLiabilities,
  calculateTotalUnrealizedGains,
  calculateUnrealizedGainsByCategory,
  computeSummary,
  convertCurrency,
  ExchangeRateMap,
  getDefaultTaxRateForCurrency,
  TaxRateLookup,
  netWorthPercentInUseAssets,
} from '.';
import type { CurrencyCode } from '../domain';
import { asset, expense, income, liability } from './__fixtures__/records';

// The worked USD portfolio, figures computed by hand.
const assets = [
  asset({ category: 'CASH', marketValue: 50_000, liquidity: 'LIQUID' }),
  asset({ category: 'STOCKS', marketValue: 150_000, liquidity: 'LIQUID', cost: 100_000 }),
  asset({
    category: 'REAL_ESTATE',
    marketValue: 500_000,
    cost: 400_000,
    associatedDebt: 200_000,
    annualIncome: 24_000,
    annualExpense: 6_000,
  }),
  asset({ category: 'PRIVATE_EQUITY', marketValue: 80_000, equityMarketValue: 60_000, cost: 75_000 }),
  asset({ category: 'USE_ASSETS', marketValue: 40_000, cost: 55_000, annualExpense: 2_000 }),
];
const liabilities = [
  liability({ category: 'LOANS', currentBalance: 30_000 }),
  liability({ category: 'TAXES', currentBalance: 20_000 }),
];

describe('computeSummary', () => {
  it('gives the hand-computed figures of a one-currency portfolio', () => {
    const s = computeSummary(assets, liabilities, [], []);
    expect(s).toMatchObject({
      totalAssets: 800_000,
      totalLiabilities: 50_000,
      totalAssociatedDebt: 200_000,
      netWorth: 550_000,
      liquidAssets: 200_000,
      illiquidAssets: 600_000,
      liquidityRatio: 0.25,
      debtToAssetRatio: 0.3125,
      totalIncome: 24_000,
      totalExpenses: 8_000,
      netCashFlow: 16_000,
      totalCostBasis: 630_000,
      totalUnrealizedGains: 120_000,
      assetsWithCostBasis: 4,
      assetsWithoutCostBasis: 1,
      defaultTaxRate: 0.238,
      assetCount: 5,
      liabilityCount: 2,
      unconvertedItemCount: 0,
    });
    expect(s.embeddedTaxLiability).toBeCloseTo(35_700, 6);
    expect(s.debtToEquityRatio).toBeCloseTo(250_000 / 550_000, 12);
    expect({ ...s.assetAllocation }).toEqual({
      CASH: 6.25,
      STOCKS: 18.75,
      REAL_ESTATE: 62.5,
      PRIVATE_EQUITY: 7.5,
      USE_ASSETS: 5,
    });
    expect(Object.keys(s.investableAssetAllocation)).toEqual(['CASH', 'STOCKS', 'REAL_ESTATE', 'PRIVATE_EQUITY']);
    expect(s.investableAssetAllocation.REAL_ESTATE).toBeCloseTo((500 / 760) * 100, 10);
    expect({ ...s.liabilityAllocation }).toEqual({ LOANS: 60, TAXES: 40 });
    expect({ ...s.unrealizedGainsByCategory.PRIVATE_EQUITY }).toEqual({
      gain: -15_000,
      costBasis: 75_000,
      marketValue: 60_000,
    });
  });

  it('gives zeros, empty maps and the default rate for four empty lists', () => {
    const s = computeSummary([], [], [], []);
    const numbers = Object.entries(s).filter(([key, value]) => typeof value === 'number' && key !== 'defaultTaxRate');
    expect(numbers.every(([, value]) => value === 0)).toBe(true);
    expect(Object.keys(s.assetAllocation)).toEqual([]);
    expect(s.defaultTaxRate).toBe(0.238);
  });

  it.each<[string, TaxRateLookup | number | undefined, number, number]>([
    ['no rate: 0.238 on every gain', undefined, 0.238, 238],
    ['one given rate', 0.1, 0.1, 100],
    ['a given 0 stays 0', 0, 0, 0],
    ['the lookup: CHF has a default of 0', getDefaultTaxRateForCurrency, 0, 0],
    ['an override of 0 for the base currency', () => 0, 0, 0],
  ])('taxes a CHF gain of 1000 with %s', (_, taxRate, defaultTaxRate, tax) => {
    const chf = asset({ category: 'STOCKS', marketValue: 1_500, cost: 500, currency: 'CHF' });
    const s = computeSummary([chf], [], [], [], taxRate, 'CHF');
    expect(s.defaultTaxRate).toBe(defaultTaxRate);
    expect(s.embeddedTaxLiability).toBeCloseTo(tax, 9);
  });
});

describe('computeSummary in a base currency other than the items', () => {
  // 1 USD = 0.5 EUR = 150 JPY.
  const rates: ExchangeRateMap = { USD: 1, EUR: 0.5, JPY: 150 };
  const items = {
    assets: [
      asset({ category: 'CASH', marketValue: 10_000, currency: 'EUR', liquidity: 'LIQUID' }),
      asset({ category: 'STOCKS', marketValue: 1_000, cost: 500, currency: 'USD', annualIncome: 40 }),
    ],
    liabilities: [liability({ currentBalance: 100, currency: 'USD' })],
    incomes: [income({ amount: 100, currency: 'USD', frequency: 'MONTHLY' })],
    expenses: [expense({ amount: 30, currency: 'GBP' })],
  };
  const summarise = (rateMap: ExchangeRateMap, taxRate?: TaxRateLookup | number) =>
    computeSummary(items.assets, items.liabilities, items.incomes, items.expenses, taxRate, 'EUR', rateMap);

  it('converts every money figure into euros and leaves out what has no rate', () => {
    const s = summarise(rates, getDefaultTaxRateForCurrency);
    expect(s).toMatchObject({
      totalAssets: 10_500,
      liquidAssets: 10_000,
      totalLiabilities: 50,
      netWorth: 10_450,
      totalCostBasis: 250,
      totalUnrealizedGains: 250,
      assetIncome: 20,
      manualIncome: 600,
      totalExpenses: 0,
      defaultTaxRate: 0.26375,
      expenseCount: 1,
      unconvertedItemCount: 1, // the GBP expense
    });
    // The USD gain of 500 is taxed at the USD rate, then converted: 119 USD = 59.5 EUR.
    expect(s.embeddedTaxLiability).toBeCloseTo(59.5, 9);
    expect(s.assetAllocation.STOCKS).toBeCloseTo((500 / 10_500) * 100, 10);
  });

  it('applies one given rate to the converted gains', () => {
    expect(summarise(rates, 0.2).embeddedTaxLiability).toBeCloseTo(50, 9);
  });

  it('leaves out every foreign item without rates and counts them', () => {
    const s = summarise({}, getDefaultTaxRateForCurrency);
    expect(s).toMatchObject({
      totalAssets: 10_000,
      totalLiabilities: 0,
      totalIncome: 0,
      totalUnrealizedGains: 0,
      embeddedTaxLiability: 0,
      assetCount: 2,
      unconvertedItemCount: 4,
    });
  });

  it('does not add yen to euros at face value', () => {
    const yen = asset({ category: 'CASH', marketValue: 1_000_000, currency: 'JPY' });
    const euro = asset({ category: 'CASH', marketValue: 10_000, currency: 'EUR' });
    const s = computeSummary([yen, euro], [], [], [], undefined, 'EUR', rates);
    expect(s.netWorth).toBeCloseTo(10_000 + (1_000_000 / 150) * 0.5, 6);
  });

  it('keeps an item without a currency as a base-currency item', () => {
    // Rows from older files can lack the field although the type requires it.
    const bare = asset({ category: 'CASH', marketValue: 70, currency: undefined });
    const euro = asset({ category: 'CASH', marketValue: 30, currency: 'EUR' });
    const s = computeSummary([bare, euro], [], [], [], undefined, 'EUR');
    expect(s.totalAssets).toBe(100);
    expect(s.unconvertedItemCount).toBe(0);
  });
});

describe('computeSummary over a large mixed-currency portfolio', () => {
  // The single-figure functions over the items converted one by one: the
  // figures the summary must give exactly, whatever way it walks the items.
  const rates: ExchangeRateMap = { USD: 1, EUR: 0.92, GBP: 0.79, JPY: 151.4 };
  const currencies: CurrencyCode[] = ['USD', 'EUR', 'GBP', 'JPY', 'CHF'];
  const categories = ['CASH', 'STOCKS', 'PRIVATE_EQUITY', 'USE_ASSETS', 'VENTURE_CAPITAL'] as const;
  const many = {
    assets: Array.from({ length: 400 }, (_, i) =>
      asset({
        category: categories[i % categories.length]!,
        liquidity: i % 3 === 0 ? 'LIQUID' : 'ILLIQUID',
        marketValue: 1_000.1 + i * 7.3,
        equityMarketValue: i % 4 === 0 ? 900.7 + i : undefined,
        cost: i % 3 === 1 ? undefined : 800.3 + (i % 200) * 3.1,
        associatedDebt: i % 5 === 0 ? 100.9 : undefined,
        annualIncome: i % 4 === 1 ? 50 - (i % 100) : undefined,
        annualExpense: i % 6 === 0 ? 20.2 : undefined,
        currency: currencies[i % currencies.length]!,
      }),
    ),
    liabilities: Array.from({ length: 50 }, (_, i) =>
      liability({ currentBalance: 500.5 + i, currency: currencies[i % 4]! }),
    ),
    incomes: Array.from({ length: 50 }, (_, i) =>
      income({ amount: 100.1 + i, frequency: i % 2 ? 'MONTHLY' : 'ANNUAL', currency: currencies[i % 5]! }),
    ),
    expenses: Array.from({ length: 50 }, (_, i) =>
      expense({ amount: 40.4 + i, frequency: 'QUARTERLY', currency: currencies[i % 3]! }),
    ),
  };

  function reference(taxRate: TaxRateLookup | number | undefined) {
    const base: CurrencyCode = 'EUR';
    const toBase = (amount: number, currency: CurrencyCode) => convertCurrency(amount, currency, base, rates);
    const optional = (amount: number | undefined, currency: CurrencyCode) =>
      amount === undefined || !Number.isFinite(amount) ? undefined : toBase(amount, currency);
    const keptAssets = many.assets.flatMap((a) => {
      if (toBase(0, a.currency) === undefined) return [];
      return [
        {
          ...a,
          marketValue: toBase(a.marketValue, a.currency) as number,
          equityMarketValue: optional(a.equityMarketValue, a.currency),
          cost: optional(a.cost, a.currency),
          associatedDebt: optional(a.associatedDebt, a.currency),
          annualIncome: optional(a.annualIncome, a.currency),
          annualExpense: optional(a.annualExpense, a.currency),
        },
      ];
    });
    const keptLiabilities = many.liabilities.flatMap((l) => {
      const currentBalance = toBase(l.currentBalance, l.currency);
      return currentBalance === undefined ? [] : [{ ...l, currentBalance }];
    });
    const periodic = <T extends { amount: number; currency: CurrencyCode }>(items: T[]) =>
      items.flatMap((item) => {
        const amount = toBase(item.amount, item.currency);
        return amount === undefined ? [] : [{ ...item, amount }];
      });
    const gains = calculateTotalUnrealizedGains(keptAssets);
    const rate = typeof taxRate === 'function' ? taxRate : (taxRate ?? 0.238);
    const tax = many.assets.reduce((total, a) => {
      const gain = calculateAssetUnrealizedGain(a);
      if (gain === undefined || gain <= 0) return total;
      return total + (toBase(gain * (typeof rate === 'number' ? 1 : rate(a.currency)), a.currency) ?? 0);
    }, 0);
    const keptIncomes = periodic(many.incomes);
    const keptExpenses = periodic(many.expenses);
    return {
      totalAssets: calculateTotalAssets(keptAssets),
      totalLiabilities: calculateTotalLiabilities(keptLiabilities),
      totalAssociatedDebt: calculateTotalAssociatedDebt(keptAssets),
      netWorth: calculateNetWorth(keptAssets, keptLiabilities),
      liquidAssets: calculateLiquidAssets(keptAssets),
      illiquidAssets: calculateIlliquidAssets(keptAssets),
      liquidityRatio: calculateLiquidityRatio(keptAssets),
      totalIncome: calculateTotalIncome(keptAssets, keptIncomes),
      assetIncome: calculateAssetIncome(keptAssets),
      manualIncome: calculateManualIncome(keptIncomes),
      totalExpenses: calculateTotalExpenses(keptAssets, keptExpenses),
      assetExpenses: calculateAssetExpenses(keptAssets),
      manualExpenses: calculateManualExpenses(keptExpenses),
      netCashFlow: calculateNetCashFlow(keptAssets, keptIncomes, keptExpenses),
      debtToAssetRatio: calculateDebtToAssetRatio(keptAssets, keptLiabilities),
      debtToEquityRatio: calculateDebtToEquityRatio(keptAssets, keptLiabilities),
      assetAllocation: calculateAssetAllocation(keptAssets),
      useAssetsValue: calculateTotalAssets(keptAssets.filter((a) => a.category === 'USE_ASSETS')),
      investableAssetAllocation: calculateInvestableAssetAllocation(keptAssets),
      liabilityAllocation: calculateLiabilityAllocation(keptLiabilities),
      totalCostBasis: calculateTotalCostBasis(keptAssets),
      totalUnrealizedGains: gains.total,
      unrealizedGainsByCategory: calculateUnrealizedGainsByCategory(keptAssets),
      assetsWithCostBasis: gains.assetsWithCostBasis,
      assetsWithoutCostBasis: gains.assetsWithoutCostBasis,
      embeddedTaxLiability: typeof rate === 'number' ? tax * rate : tax,
      defaultTaxRate: typeof rate === 'number' ? rate : rate(base),
      assetCount: many.assets.length,
      liabilityCount: many.liabilities.length,
      incomeCount: many.incomes.length,
      expenseCount: many.expenses.length,
      unconvertedItemCount:
        many.assets.length -
        keptAssets.length +
        many.liabilities.length -
        keptLiabilities.length +
        many.incomes.length -
        keptIncomes.length +
        many.expenses.length -
        keptExpenses.length,
      unreadableItemCount: 0,
    };
  }

  it.each<[string, TaxRateLookup | number | undefined]>([
    ['the per-currency lookup', getDefaultTaxRateForCurrency],
    ['one given rate', 0.2],
    ['no rate', undefined],
  ])('equals the single-figure functions to the last digit with %s', (_, taxRate) => {
    const s = computeSummary(many.assets, many.liabilities, many.incomes, many.expenses, taxRate, 'EUR', rates);
    expect(s.unconvertedItemCount).toBeGreaterThan(0); // the CHF items have no rate
    expect(s).toStrictEqual(reference(taxRate));
  });
});

describe('ratios and the use-asset share', () => {
  // Guards against a ratio over a zero or negative denominator reading 0 % ("no debt") instead of not applicable,
  // and against the use-asset share being taken of the assets although it is labelled a share of net worth.
  it.each([
    [
      'positive net worth',
      [
        asset({ category: 'CASH', marketValue: 100_000, liquidity: 'LIQUID' }),
        asset({ category: 'REAL_ESTATE', marketValue: 165_971 }),
        asset({ category: 'USE_ASSETS', marketValue: 40_370 }),
      ],
      19_871,
      {
        liquidity: 100_000 / 306_341,
        debtToAsset: 19_871 / 306_341,
        debtToEquity: 19_871 / 286_470,
        useAssets: (40_370 / 286_470) * 100,
      },
    ],
    [
      'net worth exactly 0',
      [
        asset({ category: 'CASH', marketValue: 50_000, liquidity: 'LIQUID' }),
        asset({ category: 'USE_ASSETS', marketValue: 10_000 }),
      ],
      60_000,
      { liquidity: 50_000 / 60_000, debtToAsset: 1, debtToEquity: null, useAssets: null },
    ],
    [
      'negative net worth',
      [
        asset({ category: 'CASH', marketValue: 10_000, liquidity: 'LIQUID' }),
        asset({ category: 'USE_ASSETS', marketValue: 5_000 }),
      ],
      60_000,
      { liquidity: 10_000 / 15_000, debtToAsset: 4, debtToEquity: null, useAssets: null },
    ],
    ['no assets', [], 500, { liquidity: null, debtToAsset: null, debtToEquity: null, useAssets: null }],
  ])('%s', (_, owned, owed, expected) => {
    const s = computeSummary(owned, owed ? [liability({ currentBalance: owed })] : [], [], []);
    const shown = {
      liquidity: s.liquidityRatio,
      debtToAsset: s.debtToAssetRatio,
      debtToEquity: s.debtToEquityRatio,
      useAssets: netWorthPercentInUseAssets(s),
    };
    for (const [key, value] of Object.entries(expected)) {
      const figure = shown[key as keyof typeof shown];
      if (value === null) expect(figure, key).toBeNull();
      else expect(figure, key).toBeCloseTo(value, 12);
    }
    // The face-value functions follow the same rule.
    expect(calculateDebtToEquityRatio(owned, owed ? [liability({ currentBalance: owed })] : [])).toBe(
      s.debtToEquityRatio,
    );
    expect(calculateLiquidityRatio(owned)).toBe(s.liquidityRatio);
  });
});
