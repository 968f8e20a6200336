import { describe, expect, it } from 'vitest';

import { asset } from './__fixtures__/records';
import { investedAssetsByCategory, rememberedInvestedSums } from './conversion';
import { listMemo } from './listMemo';

const first = asset({ category: 'CASH', marketValue: 100 });
const second = asset({ category: 'STOCKS', marketValue: 200 });

/** A memo over one list and a currency, with the lists and currency of every derivation it made. */
function countingMemo() {
  const memo = listMemo<string, number>((a, b) => a === b);
  const derived: string[] = [];
  const sumOf = (list: readonly { marketValue: number }[], currency: string) =>
    memo.valueFor([list], currency, () => {
      derived.push(currency);
      return list.reduce((sum, item) => sum + item.marketValue, 0);
    });
  return { sumOf, derived };
}

describe('listMemo', () => {
  it('answers the remembered value for another array holding the same items under equal inputs', () => {
    const { sumOf, derived } = countingMemo();
    expect(sumOf([first, second], 'USD')).toBe(300);
    expect(sumOf([first, second], 'USD')).toBe(300);
    expect(derived).toEqual(['USD']);
  });

  it.each([
    ['an item replaced', [first, { ...second, marketValue: 50 }], 'USD', 150],
    ['an item added', [first, second, asset({ category: 'CASH', marketValue: 1 })], 'USD', 301],
    ['an item removed', [first], 'USD', 100],
    ['the items reordered', [second, first], 'USD', 300],
    ['another input', [first, second], 'EUR', 300],
  ])('derives again for %s', (_, list, currency, sum) => {
    const { sumOf, derived } = countingMemo();
    sumOf([first, second], 'USD');
    expect(sumOf(list, currency)).toBe(sum);
    expect(derived).toHaveLength(2);
  });

  it('is not misled by the remembered array being changed afterwards', () => {
    const { sumOf } = countingMemo();
    const list = [first, second];
    sumOf(list, 'USD');
    list.pop();
    expect(sumOf(list, 'USD')).toBe(100);
  });

  it('derives every time for lists without items', () => {
    const { sumOf, derived } = countingMemo();
    sumOf([], 'USD');
    sumOf([], 'USD');
    expect(derived).toHaveLength(2);
  });
});

describe('rememberedInvestedSums', () => {
  const assets = [asset({ category: 'CASH', marketValue: 100, currency: 'EUR' }), second];

  it('gives the same sums as investedAssetsByCategory, once for equal rates in another map', () => {
    const sums = rememberedInvestedSums(assets, 'USD', { USD: 1, EUR: 0.5 });
    expect(sums).toEqual(investedAssetsByCategory(assets, 'USD', { USD: 1, EUR: 0.5 }));
    expect(rememberedInvestedSums([...assets], 'USD', { EUR: 0.5, USD: 1 })).toBe(sums);
  });

  it.each([
    ['other rates', 'USD', { USD: 1, EUR: 0.25 }],
    ['another currency', 'EUR', { USD: 1, EUR: 0.5 }],
  ] as const)('sums again with %s', (_, target, rates) => {
    rememberedInvestedSums(assets, 'USD', { USD: 1, EUR: 0.5 });
    expect(rememberedInvestedSums(assets, target, rates)).toEqual(investedAssetsByCategory(assets, target, rates));
  });
});
