import { describe, expect, it } from 'vitest';

import type { Asset, Income } from '../../shared/domain';
import { buildIncomeOverview } from './incomeOverview';

function asset(category: Asset['category'], annualIncome: number | undefined): Asset {
  return {
    id: `${category}-${annualIncome}`,
    portfolioId: 'p',
    description: category,
    category,
    liquidity: 'LIQUID',
    marketValue: 1,
    currency: 'USD',
    annualIncome,
    createdAt: new Date(0),
    updatedAt: new Date(0),
  };
}

function income(amount: number, frequency: Income['frequency']): Income {
  return {
    id: `i-${amount}-${frequency}`,
    portfolioId: 'p',
    name: 'Salary',
    category: 'SALARY',
    amount,
    currency: 'USD',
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
    ['lines follow the page order', [asset('OTHERS', 1), asset('CASH', 2)], [], [['Cash', 2], ['Other', 1]], 3, false],
    ['a monthly income counts twelve times', [], [income(1000, 'MONTHLY')], [], 12000, false],
    ['asset and manual income add up', [asset('FIXED_INCOME', 100)], [income(50, 'ANNUAL')], [['Fixed Income', 100]], 150, false],
  ])('%s', (_case, assets, incomes, lines, total, isEmpty) => {
    const overview = buildIncomeOverview(assets, incomes);
    expect(overview.rollup.lines.map((line) => [line.label, line.value])).toEqual(lines);
    expect([overview.total, overview.isEmpty]).toEqual([total, isEmpty]);
  });
});
