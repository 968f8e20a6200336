import { describe, expect, it } from 'vitest';
import {
  buildPortfolioMetrics,
  buildPortfolioSnapshot,
  calculateAllocationDrift,
  calculatePercentageChange,
  compareAssets,
  compareInCurrency,
  ComparisonMode,
  ComparisonOptionsSchema,
  comparePortfolios,
  countUnconvertedAssets,
  computeComparisonAllocation,
  hasCurrencyMismatch,
  inDateOrder,
  PortfolioMetrics,
  snapshotInCurrency,
  validateComparisonOptions,
  type AssetDiff,
  type ComparisonOptions,
} from '.';
import { computeSummary } from '../analytics';
import { asset, liability } from '../analytics/__fixtures__/records';
import type { Asset, Portfolio } from '../domain';

describe('calculatePercentageChange', () => {
  it.each([
    [0, 0, 0],
    [0, 5, Number.POSITIVE_INFINITY],
    [0, -5, Number.NEGATIVE_INFINITY],
    [100, 50, -50],
    [-200, -100, 50],
    [-100, -200, -100],
  ])('from %d to %d is %d', (oldValue, newValue, expected) => {
    expect(calculatePercentageChange(oldValue, newValue)).toBe(expected);
  });
});

describe('calculateAllocationDrift', () => {
  it("covers A's keys in order, then B's new ones, absent shares counting 0", () => {
    const drift = calculateAllocationDrift({ CASH: 40, STOCKS: 60 }, { STOCKS: 50, CRYPTOCURRENCY: 30, CASH: 20 });
    expect(Object.entries(drift)).toEqual([
      ['CASH', -20],
      ['STOCKS', -10],
      ['CRYPTOCURRENCY', 30],
    ]);
  });

  it('treats prototype names as ordinary keys', () => {
    expect({ ...calculateAllocationDrift({}, { constructor: 5 }) }).toEqual({ constructor: 5 });
  });
});

function metrics(fields: Partial<PortfolioMetrics>): PortfolioMetrics {
  return {
    portfolioId: 'a',
    totalAssets: 0,
    totalLiabilities: 0,
    netWorth: 0,
    liquidAssets: 0,
    illiquidAssets: 0,
    liquidityRatio: 0,
    annualIncome: 0,
    annualExpenses: 0,
    netCashFlow: 0,
    assetAllocation: {},
    liabilityAllocation: {},
    debtToAssetRatio: 0,
    debtToEquityRatio: 0,
    baseCurrency: 'USD',
    ...fields,
  };
}

describe('comparePortfolios', () => {
  it('subtracts raw figures across base currencies and flags the mismatch', () => {
    const a = metrics({ portfolioId: 'a', netWorth: 1_000, liquidityRatio: 0.5, baseCurrency: 'USD' });
    const b = metrics({ portfolioId: 'b', netWorth: 1_500, liquidityRatio: 0.25, baseCurrency: 'EUR' });
    const before = Date.now();
    const c = comparePortfolios(a, b);
    expect(c).toMatchObject({
      portfolioAId: 'a',
      portfolioBId: 'b',
      currencyMismatch: true,
      netWorthDelta: 500,
      netWorthPercentChange: 50,
      liquidityRatioDelta: -0.25,
      totalAssetsPercentChange: 0,
    });
    expect(c.comparedAt.getTime()).toBeGreaterThanOrEqual(before);
    expect('philanthropyPercentDelta' in c).toBe(false);
  });

  // Guards against a ratio that does not apply (net worth or assets of 0 or below) entering a change as 0.
  it.each<[number | null, number | null, number | null]>([
    [0.25, 0.5, 0.25],
    [null, 0.5, null],
    [0.25, null, null],
    [null, null, null],
  ])('a debt-to-equity ratio of %s against %s changes by %s', (ra, rb, expected) => {
    const c = comparePortfolios(
      metrics({ debtToEquityRatio: ra, liquidityRatio: ra }),
      metrics({ debtToEquityRatio: rb, liquidityRatio: rb }),
    );
    expect(c.debtToEquityRatioDelta).toBe(expected);
    expect(c.liquidityRatioDelta).toBe(expected);
  });

  it.each<[number | undefined, number | undefined, number]>([
    [undefined, 5, 5],
    [3, undefined, -3],
    [3, 5, 2],
  ])('philanthropy %s to %s drifts by %d', (pa, pb, expected) => {
    const c = comparePortfolios(metrics({ philanthropyPercent: pa }), metrics({ philanthropyPercent: pb }));
    expect(c.philanthropyPercentDelta).toBe(expected);
  });
});

describe('hasCurrencyMismatch', () => {
  it.each([
    ['USD', 'USD', false],
    ['USD', 'EUR', true],
  ] as const)('%s against %s: %s', (a, b, expected) => {
    expect(hasCurrencyMismatch(metrics({ baseCurrency: a }), metrics({ baseCurrency: b }))).toBe(expected);
  });
});

describe('the declared comparison request', () => {
  const ids = (count: number) =>
    Array.from({ length: count }, (_, i) => `00000000-0000-4000-8000-${String(i).padStart(12, '0')}`);

  it('takes 2 to 15 portfolio ids and leaves out asset details unless asked', () => {
    const request: ComparisonOptions = ComparisonOptionsSchema.parse({
      selectedPortfolioIds: ids(2),
      mode: ComparisonMode.SIDE_BY_SIDE,
    });
    expect(request).toEqual({ selectedPortfolioIds: ids(2), mode: 'SIDE_BY_SIDE', includeAssetDetails: false });
    expect(
      ComparisonOptionsSchema.safeParse({
        selectedPortfolioIds: ids(15),
        mode: ComparisonMode.TREND,
        includeAssetDetails: true,
      }).success,
    ).toBe(true);
  });

  it.each([
    ['one portfolio', { selectedPortfolioIds: ids(1), mode: 'TREND' }],
    ['sixteen portfolios', { selectedPortfolioIds: ids(16), mode: 'TREND' }],
    ['an id that is no UUID', { selectedPortfolioIds: [...ids(1), 'p2'], mode: 'TREND' }],
    ['the view text instead of a mode', { selectedPortfolioIds: ids(2), mode: 'trend' }],
  ])('refuses %s', (_, request) => {
    expect(ComparisonOptionsSchema.safeParse(request).success).toBe(false);
  });
});

describe('validateComparisonOptions', () => {
  it.each<[number, 'side-by-side' | 'trend', string | undefined]>([
    [1, 'side-by-side', 'Side-by-side comparison requires 2 portfolios'],
    [2, 'side-by-side', undefined],
    [3, 'side-by-side', 'Side-by-side comparison supports exactly 2 portfolios. Use trend mode for 3+ portfolios.'],
    [2, 'trend', 'Trend analysis requires at least 3 portfolios'],
    [3, 'trend', undefined],
    [15, 'trend', undefined],
    [16, 'trend', 'Trend analysis supports a maximum of 15 portfolios'],
  ])('%d portfolios, %s', (count, mode, error) => {
    expect(validateComparisonOptions(count, mode)).toEqual(
      error === undefined ? { valid: true } : { valid: false, error },
    );
  });

  it('passes any other mode text', () => {
    expect(validateComparisonOptions(0, 'pie' as 'trend')).toEqual({ valid: true });
  });
});

describe('compareAssets', () => {
  const row = (d: AssetDiff) => [d.status, d.assetId, d.oldValue, d.newValue, d.valueDelta, d.percentChange] as const;
  // Assets in US dollars, compared in US dollars: no rate is needed.
  const inUsd = (oldAssets: Asset[], newAssets: Asset[]) => compareAssets(oldAssets, newAssets, 'USD', {});

  it('lists an empty comparison as empty and a list against itself as unchanged', () => {
    expect(inUsd([], [])).toEqual([]);
    const list = [asset({ category: 'CASH', marketValue: 10 }), asset({ category: 'STOCKS', marketValue: 0 })];
    expect(inUsd(list, list).map(row)).toEqual([
      ['UNCHANGED', list[0]!.id, 10, 10, 0, 0],
      ['UNCHANGED', list[1]!.id, 0, 0, 0, null],
    ]);
  });

  it("matches by id first and reports B's category", () => {
    const a = asset({ category: 'CASH', marketValue: 100 });
    const b = { ...a, category: 'STOCKS' as const, marketValue: 150 };
    expect(inUsd([a], [b])).toEqual([
      {
        assetId: a.id,
        description: a.description,
        category: 'STOCKS',
        status: 'CHANGED',
        oldValue: 100,
        newValue: 150,
        valueDelta: 50,
        percentChange: 50,
      },
    ]);
  });

  it('matches one to one, so a duplicated portfolio with two "Savings" accounts is unchanged', () => {
    // Regression: one B asset could match several A assets, giving UNCHANGED, CHANGED and a spurious ADDED.
    const savings1 = asset({ category: 'CASH', description: 'Savings', marketValue: 100 });
    const savings2 = asset({ category: 'CASH', description: 'Savings', marketValue: 200 });
    const copy1 = asset({ category: 'CASH', description: 'Savings', marketValue: 100 });
    const copy2 = asset({ category: 'CASH', description: 'Savings', marketValue: 200 });
    expect(inUsd([savings1, savings2], [copy1, copy2]).map(row)).toEqual([
      ['UNCHANGED', copy1.id, 100, 100, 0, 0],
      ['UNCHANGED', copy2.id, 200, 200, 0, 0],
    ]);
  });

  it('lets an id match win over an earlier description match', () => {
    const a1 = asset({ category: 'CASH', description: 'Savings', marketValue: 1 });
    const a2 = asset({ category: 'CASH', description: 'Savings', marketValue: 2 });
    const b2 = { ...a2 };
    expect(inUsd([a1, a2], [b2]).map(row)).toEqual([
      ['REMOVED', a1.id, 1, null, null, null],
      ['UNCHANGED', a2.id, 2, 2, 0, 0],
    ]);
  });

  it('reports removed A assets in place and added B assets at the end', () => {
    const kept = asset({ category: 'CASH', marketValue: 0 });
    const gone = asset({ category: 'STOCKS', description: 'Old fund', marketValue: 30 });
    const added = asset({ category: 'STOCKS', description: 'New fund', marketValue: 40 });
    expect(inUsd([kept, gone], [added, { ...kept, marketValue: 10 }]).map(row)).toEqual([
      ['CHANGED', kept.id, 0, 10, 10, null],
      ['REMOVED', gone.id, 30, null, null, null],
      ['ADDED', added.id, null, 40, null, null],
    ]);
  });

  it('compares private equity by its equity value', () => {
    const pe = asset({ category: 'PRIVATE_EQUITY', marketValue: 800, equityMarketValue: 500 });
    expect(inUsd([pe], [{ ...pe, equityMarketValue: 600 }]).map(row)).toEqual([['CHANGED', pe.id, 500, 600, 100, 20]]);
  });

  // Guards against amounts in their own currency standing under the base currency's sign.
  describe("in the base currency, by the summary's rule", () => {
    const rates = { USD: 1, EUR: 0.9 };
    const euros = asset({ category: 'CASH', description: 'Konto', marketValue: 1010.25, currency: 'EUR' });
    const dollars = asset({ category: 'STOCKS', description: 'Fund', marketValue: 100 });
    const yen = asset({ category: 'STOCKS', description: 'Nikkei', marketValue: 7777, currency: 'JPY' });
    it.each<[string, Asset[], Asset[], typeof rates | Record<string, never>, (string | number | null)[][], number]>([
      [
        'a euro account with rates',
        [euros],
        [{ ...euros }],
        rates,
        [['UNCHANGED', euros.id, 1010.25 / 0.9, 1010.25 / 0.9, 0, 0]],
        0,
      ],
      [
        'a euro account without rates',
        [euros],
        [{ ...euros }],
        {},
        [['UNCHANGED', euros.id, null, null, null, null]],
        2,
      ],
      [
        'a euro account that grew, without rates',
        [euros],
        [{ ...euros, marketValue: 2000 }],
        {},
        [['CHANGED', euros.id, null, null, null, null]],
        2,
      ],
      [
        'an asset moved from dollars to euros, with rates',
        [dollars],
        [{ ...dollars, currency: 'EUR' }],
        rates,
        [['CHANGED', dollars.id, 100, 100 / 0.9, 100 / 0.9 - 100, 100 / 0.9 - 100]],
        0,
      ],
      [
        'an asset moved from dollars to euros, without rates',
        [dollars],
        [{ ...dollars, currency: 'EUR' }],
        {},
        [['CHANGED', dollars.id, 100, null, null, null]],
        1,
      ],
      ['an added asset with no rate of its own', [], [yen], rates, [['ADDED', yen.id, null, null, null, null]], 1],
      ['a removed dollar asset', [dollars], [], {}, [['REMOVED', dollars.id, 100, null, null, null]], 0],
    ])('%s', (_, oldAssets, newAssets, given, expected, unconverted) => {
      const diffs = compareAssets(oldAssets, newAssets, 'USD', given);
      expect(diffs.map(row)).toEqual(expected);
      expect(countUnconvertedAssets(diffs)).toBe(unconverted);
    });
  });
});

describe('computeComparisonAllocation', () => {
  it('gives only use assets an empty allocation', () => {
    const result = computeComparisonAllocation([asset({ category: 'USE_ASSETS', marketValue: 5 })], 'USD', {});
    expect(result).toEqual({ allocation: {}, unconvertedCount: 0 });
  });

  it('leaves out foreign assets without rates and converts them with rates', () => {
    const assets = [
      asset({ category: 'CASH', marketValue: 100, currency: 'USD' }),
      asset({ category: 'STOCKS', marketValue: 100, currency: 'EUR' }),
      asset({ category: 'USE_ASSETS', marketValue: 100, currency: 'USD' }),
    ];
    expect(computeComparisonAllocation(assets, 'USD', {})).toEqual({
      allocation: { CASH: 100 },
      unconvertedCount: 1,
    });
    // 100 EUR at 0.5 EUR per USD is 200 USD.
    expect(computeComparisonAllocation(assets, 'USD', { USD: 1, EUR: 0.5 })).toEqual({
      allocation: { CASH: (100 / 300) * 100, STOCKS: (200 / 300) * 100 },
      unconvertedCount: 0,
    });
  });
});

describe('buildPortfolioMetrics and buildPortfolioSnapshot', () => {
  const at = new Date('2026-01-01T00:00:00.000Z');
  const asOf = new Date('2025-06-30T00:00:00.000Z');

  it('fill income and expenses from the summary totals and the currency from the portfolio', () => {
    const portfolio: Portfolio = {
      id: 'p1',
      name: 'Main',
      baseCurrency: 'CHF',
      isActive: true,
      isLocked: false,
      isImported: false,
      createdAt: at,
      updatedAt: at,
      asOfDate: at,
    };
    const summary = computeSummary(
      [asset({ category: 'CASH', marketValue: 10, annualIncome: 3, currency: 'CHF' })],
      [],
      [],
      [],
      undefined,
      'CHF',
    );
    const m = buildPortfolioMetrics('p1', summary, portfolio);
    expect(m).toMatchObject({
      portfolioId: 'p1',
      totalAssets: 10,
      annualIncome: 3,
      annualExpenses: 0,
      baseCurrency: 'CHF',
    });
    expect('philanthropyPercent' in m).toBe(false);
  });

  // Guards against "Total Liabilities" changing by the liabilities alone while its two amounts include associated debt.
  it('count associated debt in the liabilities, as every "Total Liabilities" amount does', () => {
    const owned = [asset({ category: 'REAL_ESTATE', marketValue: 500, associatedDebt: 200 })];
    const summary = computeSummary(owned, [liability({ currentBalance: 30 })], [], []);
    const portfolio: Portfolio = {
      id: 'p3',
      name: 'Home',
      baseCurrency: 'USD',
      isActive: true,
      isLocked: false,
      isImported: false,
      createdAt: at,
      updatedAt: at,
      asOfDate: at,
    };
    expect(buildPortfolioMetrics('p3', summary, portfolio).totalLiabilities).toBe(230);
    expect(buildPortfolioSnapshot(portfolio, summary, owned, {}).totalLiabilities).toBe(230);
  });

  it("date a trend point by the as-of date and take its allocation converted, not the summary's", () => {
    const portfolio: Portfolio = {
      id: 'p2',
      name: 'June',
      baseCurrency: 'USD',
      isActive: true,
      isLocked: false,
      isImported: false,
      createdAt: at,
      updatedAt: at,
      asOfDate: asOf,
      philanthropyPercent: 4,
    };
    const assets = [
      asset({ category: 'CASH', marketValue: 100, currency: 'USD' }),
      asset({ category: 'STOCKS', marketValue: 100, currency: 'EUR' }),
    ];
    const rates = { USD: 1, EUR: 0.5 };
    const snapshot = buildPortfolioSnapshot(portfolio, computeSummary(assets, [], [], []), assets, rates);
    expect(snapshot).toMatchObject({ portfolioId: 'p2', date: asOf, portfolioName: 'June', philanthropyPercent: 4 });
    expect({ ...snapshot.assetAllocation }).toEqual({ CASH: (100 / 300) * 100, STOCKS: (200 / 300) * 100 });
  });
});

describe('one currency per comparison', () => {
  const rates = { USD: 1, EUR: 0.5, CHF: 0.9 };
  const book = (baseCurrency: Portfolio['baseCurrency'], netWorth: number, totalLiabilities = 0): PortfolioMetrics =>
    metrics({
      baseCurrency,
      netWorth,
      totalAssets: netWorth + totalLiabilities,
      totalLiabilities,
      liquidityRatio: 0.5,
    });

  // [case, A, B, currency, rates, net worth change, percent change, missing rate]
  it.each<
    [
      string,
      PortfolioMetrics,
      PortfolioMetrics,
      'USD' | 'EUR' | 'CHF',
      Record<string, number>,
      number,
      number,
      object | undefined,
    ]
  >([
    ['same currency needs no rate', book('USD', 40_000), book('USD', 50_000), 'USD', {}, 10_000, 25, undefined],
    ['euros into dollars', book('USD', 40_000), book('EUR', 5_000), 'USD', rates, -30_000, -75, undefined],
    [
      'negative net worth in euros',
      book('USD', 40_000),
      book('EUR', -895_000, 900_000),
      'USD',
      rates,
      -1_830_000,
      -4575,
      undefined,
    ],
    ['both converted into francs', book('USD', 10_000), book('EUR', 10_000), 'CHF', rates, 9_000, 100, undefined],
    [
      'no rates: no figure',
      book('USD', 40_000),
      book('EUR', 5_000),
      'USD',
      {},
      Number.NaN,
      Number.NaN,
      { from: 'EUR', to: 'USD' },
    ],
    [
      'the rate of A missing',
      book('CHF', 1),
      book('USD', 1),
      'USD',
      { USD: 1 },
      Number.NaN,
      Number.NaN,
      { from: 'CHF', to: 'USD' },
    ],
  ])('%s', (_case, a, b, currency, given, delta, percent, missingRate) => {
    const comparison = compareInCurrency(a, b, currency, given);
    const close = (actual: number, expected: number) =>
      Number.isNaN(expected) ? expect(actual).toBeNaN() : expect(actual).toBeCloseTo(expected, 6);
    close(comparison.netWorthDelta, delta);
    close(comparison.netWorthPercentChange, percent);
    expect(comparison.missingRate).toEqual(missingRate);
    // Shares carry no currency and keep their change either way.
    expect(comparison.liquidityRatioDelta).toBe(0);
    expect(comparison.currencyMismatch).toBe(a.baseCurrency !== b.baseCurrency);
  });

  it("converts a snapshot's amounts, or gives nothing without a rate", () => {
    const snapshot = buildPortfolioSnapshot(
      { id: 'p', name: 'Euro', baseCurrency: 'EUR', asOfDate: new Date('2025-01-01T00:00:00Z') } as Portfolio,
      computeSummary(
        [asset({ category: 'CASH', marketValue: 100, currency: 'EUR' })],
        [],
        [],
        [],
        undefined,
        'EUR',
        rates,
      ),
      [],
      rates,
    );
    expect(snapshotInCurrency(snapshot, 'EUR', 'USD', rates)).toMatchObject({ netWorth: 200, totalAssets: 200 });
    expect(snapshotInCurrency(snapshot, 'EUR', 'USD', {})).toBeUndefined();
    expect(snapshotInCurrency(snapshot, 'EUR', 'EUR', {})).toBe(snapshot);
  });

  it.each([
    ['earlier given second', '2025-06-30', '2024-06-30', ['b', 'a']],
    ['earlier given first', '2024-06-30', '2025-06-30', ['a', 'b']],
    ['equal dates keep the order given', '2025-06-30', '2025-06-30', ['a', 'b']],
  ])('inDateOrder: %s', (_case, first, second, order) => {
    const a = { id: 'a', asOfDate: new Date(first) };
    const b = { id: 'b', asOfDate: new Date(second) };
    expect(inDateOrder(a, b).map((side) => side.id)).toEqual(order);
  });
});
