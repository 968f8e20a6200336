import { describe, expect, it } from 'vitest';

import type { Asset, Liability } from '../../shared/domain';
import { buildLiabilityOverview, liabilityTerms } from './liabilityOverview';

let serial = 0;
function liability(fields: Partial<Liability>): Liability {
  serial += 1;
  return {
    id: `l${serial}`,
    portfolioId: 'p',
    name: `liability ${serial}`,
    category: 'DEBT',
    currentBalance: 100,
    currency: 'USD',
    interestType: 'FIXED',
    createdAt: new Date(0),
    updatedAt: new Date(0),
    ...fields,
  };
}

describe('liability terms line', () => {
  it.each<[string, Partial<Liability>, string]>([
    ['rate and payment', { interestRate: 4.5, monthlyPayment: 1234.5, currency: 'EUR' }, '4.5% interest • €1,234.5/mo'],
    ['yuan told from yen', { monthlyPayment: 500, currency: 'CNY' }, 'CN¥500/mo'],
    ['francs with a space', { monthlyPayment: 500, currency: 'CHF' }, 'CHF 500/mo'],
    ['payment to three decimals', { monthlyPayment: 1000.12345, currency: 'USD' }, '$1,000.123/mo'],
    ['a rate of 0 shows no interest', { interestRate: 0, monthlyPayment: 10 }, '$10/mo'],
    ['nothing set', {}, ''],
    ['rate only', { interestRate: 7 }, '7% interest'],
  ])('%s', (_case, fields, text) => {
    expect(liabilityTerms(liability(fields))).toBe(text);
  });
});

describe('liabilities overview', () => {
  it('groups by category in category order with subtotals in the base currency, and adds the asset debt', () => {
    const list = [
      liability({ category: 'MORTGAGES', currentBalance: 1000 }),
      liability({ category: 'LOANS', currentBalance: 100, name: 'first loan' }),
      liability({ category: 'LOANS', currentBalance: 50, currency: 'EUR' }),
    ];
    const overview = buildLiabilityOverview(list, [], { totalLiabilities: 1200, totalAssociatedDebt: 300 }, 'USD', {
      USD: 1,
      EUR: 0.5,
    });
    expect(overview.groups.map((group) => [group.category, group.liabilities.length, group.subtotal])).toEqual([
      ['LOANS', 2, 200],
      ['MORTGAGES', 1, 1000],
    ]);
    // Without rates the euro loan is left out, as it is from the summary's total.
    expect(buildLiabilityOverview(list, [], null, 'USD', {}).groups[0]?.subtotal).toBe(100);
    expect(overview.groups[0]?.liabilities[0]?.name).toBe('first loan');
    expect([overview.total, overview.assetDebt, overview.isEmpty]).toEqual([1500, 300, false]);
  });

  // Guards against a liability without a rate vanishing from the subtotal without a word.
  it('counts the liabilities and indebted assets it cannot convert', () => {
    const list = [liability({ currentBalance: 500_000, currency: 'JPY' }), liability({ currentBalance: 10 })];
    const indebted = [
      { associatedDebt: 40, currency: 'EUR' },
      { associatedDebt: 0, currency: 'EUR' },
    ] as Asset[];
    const overview = buildLiabilityOverview(
      list,
      indebted,
      { totalLiabilities: 10, totalAssociatedDebt: 0 },
      'USD',
      {},
    );
    expect([overview.groups[0]?.subtotal, overview.leftOut]).toEqual([10, 2]);
  });

  it.each<[string, Liability[], number | undefined, boolean]>([
    ['nothing at all', [], 0, true],
    ['no summary yet', [], undefined, true],
    ['only asset debt', [], 250, false],
    ['one liability', [liability({})], 0, false],
  ])('is empty: %s', (_case, list, debt, empty) => {
    const summary = debt === undefined ? null : { totalLiabilities: 0, totalAssociatedDebt: debt };
    expect(buildLiabilityOverview(list, [], summary, 'USD', {}).isEmpty).toBe(empty);
  });
});
