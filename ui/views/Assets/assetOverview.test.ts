import { describe, expect, it } from 'vitest';

import type { ExchangeRateMap } from '../../shared/analytics';
import type { Asset } from '../../shared/domain';
import { assetOverviewOf, buildAssetOverview, categoryGain, notesPreview, valueInBaseCurrency } from './assetOverview';

let serial = 0;
function asset(fields: Partial<Asset>): Asset {
  serial += 1;
  return {
    id: `a${serial}`,
    portfolioId: 'p',
    description: `asset ${serial}`,
    category: 'CASH',
    liquidity: 'LIQUID',
    marketValue: 100,
    currency: 'USD',
    createdAt: new Date(0),
    updatedAt: new Date(0),
    ...fields,
  };
}

const RATES: ExchangeRateMap = { USD: 1, EUR: 0.5 };

describe('valueInBaseCurrency', () => {
  it.each([
    ['same currency, no rates', asset({ marketValue: 70 }), {}, 70],
    ['other currency, converted', asset({ marketValue: 50, currency: 'EUR' }), RATES, 100],
    ['other currency, empty rate map', asset({ currency: 'EUR' }), {}, undefined],
    ['other currency, its rate missing', asset({ currency: 'GBP' }), RATES, undefined],
    ['no currency at all: added as it stands', asset({ marketValue: 30, currency: undefined }), {}, 30],
    [
      'private equity counts its equity value',
      asset({ category: 'PRIVATE_EQUITY', marketValue: 10, equityMarketValue: 40 }),
      {},
      40,
    ],
  ])('%s', (_case, item, rates, expected) => {
    expect(valueInBaseCurrency(item, 'USD', rates)).toBe(expected);
  });
});

describe('buildAssetOverview', () => {
  it('has all thirteen categories in order, totals what converts and counts what does not', () => {
    const assets = [
      asset({ marketValue: 1000 }),
      asset({ marketValue: 10, currency: 'EUR' }),
      asset({ category: 'STOCKS', marketValue: 5, currency: 'JPY' }),
    ];
    const overview = buildAssetOverview(assets, 'USD', RATES);
    expect(overview.groups.map((group) => group.category)).toEqual([
      'CASH',
      'STOCKS',
      'REAL_ESTATE',
      'PRIVATE_EQUITY',
      'VENTURE_CAPITAL',
      'BUSINESS_OWNERSHIP',
      'FIXED_INCOME',
      'PRIVATE_CREDIT',
      'CRYPTOCURRENCY',
      'COMMODITIES',
      'HEDGE_FUNDS',
      'USE_ASSETS',
      'OTHERS',
    ]);
    expect(overview).toMatchObject({ total: 1020, unconverted: 1 });
    expect(overview.groups[0]).toMatchObject({ total: 1020, unconverted: 0 });
    expect(overview.groups[1]).toMatchObject({ total: 0, unconverted: 1 });
    expect(overview.groups[2]).toMatchObject({ assets: [], total: 0, unconverted: 0, gain: undefined });
  });

  it('counts an asset of a category it does not know in the total only', () => {
    const odd = asset({ category: 'ART' as Asset['category'], marketValue: 7 });
    const overview = buildAssetOverview([asset({ marketValue: 1 }), odd], 'USD', {});
    expect(overview.total).toBe(8);
    expect(overview.groups.flatMap((group) => group.assets).map((item) => item.id)).not.toContain(odd.id);
  });

  it('orders a category by display order and keeps the store order among equals', () => {
    const [first, second, third] = [asset({ displayOrder: 2 }), asset({}), asset({ displayOrder: 0 })];
    const cash = buildAssetOverview([first, second, third], 'USD', {}).groups[0]!;
    expect(cash.assets.map((item) => item.id)).toEqual([second.id, third.id, first.id]);
  });
});

describe('assetOverviewOf', () => {
  it('answers the overview made before for the same assets under the same terms, and makes it anew on any change', () => {
    const assets = [asset({ marketValue: 10, currency: 'EUR' }), asset({ category: 'STOCKS' })];
    const first = assetOverviewOf(assets, 'USD', RATES);
    expect(first).toEqual(buildAssetOverview(assets, 'USD', RATES));
    expect(assetOverviewOf([...assets], 'USD', { ...RATES })).toBe(first);
    const changed: [string, Asset[], ExchangeRateMap, 'USD' | 'EUR'][] = [
      ['an asset replaced', [assets[0]!, { ...assets[1]!, marketValue: 5 }], RATES, 'USD'],
      ['an asset added', [...assets, asset({})], RATES, 'USD'],
      ['other rates', assets, { ...RATES, EUR: 0.25 }, 'USD'],
      ['another base currency', assets, RATES, 'EUR'],
    ];
    for (const [change, list, rates, base] of changed) {
      const overview = assetOverviewOf(list, base, rates);
      expect(overview, change).not.toBe(first);
      expect(overview, change).toEqual(buildAssetOverview(list, base, rates));
    }
  });
});

describe('categoryGain', () => {
  it.each([
    ['no asset has a cost', [asset({}), asset({})], undefined],
    ['exactly zero', [asset({ marketValue: 100, cost: 100 })], 0],
    // Guards against adding a euro gain at face value to a dollar one under the base currency's sign.
    [
      'only assets with a cost count, converted',
      [
        asset({ marketValue: 150, cost: 100 }),
        asset({ marketValue: 9, cost: 20, currency: 'EUR' }),
        asset({ marketValue: 500 }),
      ],
      28,
    ],
    [
      'a gain without a rate is left out',
      [asset({ marketValue: 150, cost: 100 }), asset({ marketValue: 900, cost: 100, currency: 'JPY' })],
      50,
    ],
    ['a cost of 0 makes the whole value a gain', [asset({ marketValue: 80, cost: 0 })], 80],
    // Guards against "$0 · 1 not converted · +$0 gain": nothing converted, no gain figure.
    ['the only costed asset has no rate', [asset({ marketValue: 900, cost: 100, currency: 'JPY' })], undefined],
  ])('%s', (_case, assets, expected) => {
    expect(categoryGain(assets, 'USD', { USD: 1, EUR: 0.5 })).toBe(expected);
  });
});

describe('notesPreview', () => {
  it.each([
    ['100 characters stay whole', 'n'.repeat(100), 'n'.repeat(100)],
    ['101 characters are cut after 100', 'n'.repeat(101), `${'n'.repeat(100)}...`],
  ])('%s', (_case, notes, expected) => {
    expect(notesPreview(notes)).toBe(expected);
  });
});
