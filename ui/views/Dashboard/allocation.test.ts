import { describe, expect, it } from 'vitest';

import { asset } from '../../shared/analytics/__fixtures__/records';
import type { Asset } from '../../shared/domain';
import { buildAllocation, pieSlices } from './allocation';
import { formatMoney, formatPercent, formatRatio } from './dashboardFormat';

const rates = { USD: 1, EUR: 0.5, GBP: 0.8 };

describe('buildAllocation', () => {
  it('sums by category in the base currency, largest first, ties in order of first occurrence', () => {
    const assets: Asset[] = [
      asset({ category: 'STOCKS', marketValue: 100 }),
      asset({ category: 'CASH', marketValue: 50, currency: 'EUR' }),
      asset({ category: 'USE_ASSETS', marketValue: 9999 }),
      asset({ category: 'PRIVATE_EQUITY', marketValue: 1, equityMarketValue: 100 }),
      asset({ category: 'STOCKS', marketValue: 100 }),
    ];
    const { entries, total, leftOut } = buildAllocation(assets, 'USD', rates);
    expect(entries.map(({ category, value, percentage }) => [category, value, percentage])).toEqual([
      ['STOCKS', 200, 50],
      ['CASH', 100, 25],
      ['PRIVATE_EQUITY', 100, 25],
    ]);
    expect(entries[0]).toMatchObject({ label: 'Public Equity', color: '#2196F3' });
    expect([total, leftOut]).toEqual([400, 0]);
  });

  it.each([
    { name: 'an empty rate map converts nothing', rateMap: {}, leftOut: 1, total: 300 },
    { name: 'a missing rate leaves that asset out', rateMap: { USD: 1, GBP: 0.8 }, leftOut: 1, total: 300 },
    { name: 'with its rate the asset counts', rateMap: rates, leftOut: 0, total: 500 },
  ])('$name', ({ rateMap, leftOut, total }) => {
    const assets = [
      asset({ category: 'CASH', marketValue: 300, currency: undefined }),
      asset({ category: 'STOCKS', marketValue: 100, currency: 'EUR' }),
    ] as Asset[];
    expect(buildAllocation(assets, 'USD', rateMap)).toMatchObject({ total, leftOut });
  });

  it('keeps no category whose sum is not above 0', () => {
    const assets = [asset({ category: 'CASH', marketValue: 0 }), asset({ category: 'STOCKS', marketValue: 10 })];
    expect(buildAllocation(assets, 'USD', {}).entries.map((entry) => entry.category)).toEqual(['STOCKS']);
  });
});

describe('pieSlices', () => {
  const entry = (category: Asset['category'], percentage: number) => ({
    category,
    label: category,
    value: percentage,
    percentage,
    color: '#000000',
  });

  it('starts at the first slice and takes the large arc only above one half', () => {
    const [first, second] = pieSlices([entry('STOCKS', 75), entry('CASH', 25)]);
    expect(first!.path).toBe(`M 0 0 L 1 0 A 1 1 0 1 1 ${Math.cos(1.5 * Math.PI)} ${Math.sin(1.5 * Math.PI)} Z`);
    expect(second!.path).toMatch(/^M 0 0 L \S+ \S+ A 1 1 0 0 1 1 /);
  });

  it('draws a single entry of 100 % as a full disc', () => {
    expect(pieSlices([entry('CASH', 100)])).toEqual([{ entry: entry('CASH', 100) }]);
  });
});

describe('dashboard number forms', () => {
  it.each([
    [1234.5, 'USD', '$1,235'],
    [-1234.5, 'USD', '-$1,235'],
    [-0.4, 'USD', '$0'],
    [0.5, 'USD', '$1'],
    [900, 'CHF', 'CHF 900'],
    [12, 'CAD', 'CA$12'],
    [1000, 'EUR', '€1,000'],
    [1000, 'GBP', '£1,000'],
    // A figure that is not a number never reads as one.
    [Number.NaN, 'USD', '$--'],
    [Number.POSITIVE_INFINITY, 'EUR', '€--'],
    [Number.NEGATIVE_INFINITY, 'CHF', 'CHF --'],
    [1234.5, 'BOGUS', 'BOGUS 1,235'],
  ])('formatMoney(%s, %s) is %s', (amount, currency, expected) => {
    expect(formatMoney(amount, currency)).toBe(expected);
  });

  it.each([
    [formatPercent(23.45), '23.5%'],
    [formatPercent(100), '100.0%'],
    [formatPercent(null), 'N/A'],
    [formatPercent(-0.01), '0.0%'],
    [formatRatio(0.238), '23.8%'],
    [formatRatio(null), 'N/A'],
  ])('%s is %s', (actual, expected) => {
    expect(actual).toBe(expected);
  });
});
