import { describe, expect, it } from 'vitest';

import type { Asset, Income } from '../../shared/domain';
import { buildIncomeOverview } from './incomeOverview';

function asset(
  category: Asset['category'],
  annualIncome: number | undefined,
  currency: Asset['currency'] = 'USD',
): Asset {
  return {
    id: `${category}-${annualIncome}`,
    portfolioId: 'p',
    description: category,
    category,
    liquidity: 'LIQUID',
    marketValue: 1,
    currency,
    annualIncome,
    createdAt: new Date(0),
    updatedAt: new Date(0),
  };
}

function income(amount: number, frequency: Income['frequency'], currency: Income['currency'] = 'USD'): Income {
  return {
    id: `i-${amount}-${frequency}`,
    portfolioId: 'p',
    name: 'Salary',
    category: 'SALARY',
    amount,
    currency,
    frequency,
    isTaxable: true,
    createdAt: new Date(0),
    updatedAt: new Date(0),
  };
}

describe('income overview', () => {
  it.each<[string, Asset[], Income[], Array<[string, number]>, number, boolean]>([
    ['public equity income', [asset('STOCKS', 3000)], [], [['Public Equity', 3000]], 3000, false],
    ['crypto income is not rolled up', [asset('CRYPTOCURRENCY', 900)], [], [], 0, true],
    ['incomes that cancel out show no line', [asset('REAL_ESTATE', 500), asset('REAL_ESTATE', -500)], [], [], 0, true],
    ['only negative asset income is empty', [asset('CASH', -20)], [], [['Cash', -20]], -20, true],
    [
      'lines follow the page order',
      [asset('OTHERS', 1), asset('CASH', 2)],
      [],
      [
        ['Cash', 2],
        ['Other', 1],
      ],
      3,
      false,
    ],
    ['a monthly income counts twelve times', [], [income(1000, 'MONTHLY')], [], 12000, false],
    [
      'asset and manual income add up',
      [asset('FIXED_INCOME', 100)],
      [income(50, 'ANNUAL')],
      [['Fixed Income', 100]],
      150,
      false,
    ],
  ])('%s', (_case, assets, incomes, lines, total, isEmpty) => {
    const overview = buildIncomeOverview(assets, incomes, 'USD', {});
    expect(overview.lines.map((line) => [line.label, line.value])).toEqual(lines);
    expect([overview.total, overview.isEmpty]).toEqual([total, isEmpty]);
  });

  // Guards against adding amounts of other currencies at face value under the base currency's sign.
  it.each<[string, Asset[], Income[], Array<[string, number]>, number, number]>([
    ['a euro income converted', [], [income(1000, 'MONTHLY', 'EUR')], [], 24000, 0],
    ['a pound asset income converted', [asset('STOCKS', 400, 'GBP')], [], [['Public Equity', 1000]], 1000, 0],
    [
      'a yen income without a rate left out and counted',
      [asset('CASH', 10)],
      [income(5000, 'ANNUAL', 'JPY')],
      [['Cash', 10]],
      10,
      1,
    ],
    ['a code outside the table left out and counted', [asset('CASH', 7, 'BOGUS' as Asset['currency'])], [], [], 0, 1],
  ])('in the base currency: %s', (_case, assets, incomes, lines, total, leftOut) => {
    const overview = buildIncomeOverview(assets, incomes, 'USD', { USD: 1, EUR: 0.5, GBP: 0.4 });
    expect(overview.lines.map((line) => [line.label, line.value])).toEqual(lines);
    expect([overview.total, overview.leftOut]).toEqual([total, leftOut]);
  });
});
