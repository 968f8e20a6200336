import { describe, expect, it } from 'vitest';

import type { ExchangeRateMap } from '../../shared/analytics';
import type { Asset, Expense, Income } from '../../shared/domain';
import { buildExpenseOverview, charitableShare } from './expenseOverview';

let serial = 0;
const stamps = () => ({ id: `r${(serial += 1)}`, portfolioId: 'p', createdAt: new Date(0), updatedAt: new Date(0) });

const asset = (category: Asset['category'], fields: Partial<Asset>): Asset => ({
  ...stamps(),
  description: category,
  category,
  liquidity: 'ILLIQUID',
  marketValue: 1,
  currency: 'USD',
  ...fields,
});

const expense = (category: Expense['category'], amount: number, fields: Partial<Expense> = {}): Expense => ({
  ...stamps(),
  name: category,
  category,
  amount,
  currency: 'USD',
  frequency: 'ANNUAL',
  isDiscretionary: false,
  isDeductible: false,
  ...fields,
});

const income = (amount: number, currency: Income['currency'] = 'USD'): Income => ({
  ...stamps(),
  name: 'Salary',
  category: 'SALARY',
  amount,
  currency,
  frequency: 'ANNUAL',
  isTaxable: true,
});

describe('expenses overview', () => {
  it.each<[string, Asset[], Expense[], Array<[string, number]>, number, boolean]>([
    ['a use asset expense', [asset('USE_ASSETS', { annualExpense: 1000 })], [], [['Use Assets', 1000]], 1000, false],
    ['a monthly expense counts twelve times', [], [expense('FOOD', 100, { frequency: 'MONTHLY' })], [], 1200, false],
    ['cash carries no expense line', [asset('CASH', { annualExpense: 50 })], [], [], 0, true],
    [
      'lines follow the page order',
      [asset('OTHERS', { annualExpense: 5 }), asset('REAL_ESTATE', { annualExpense: 7 })],
      [expense('TAXES', 10)],
      [
        ['Real Estate', 7],
        ['Other', 5],
      ],
      22,
      false,
    ],
  ])('%s', (_case, assets, expenses, lines, total, isEmpty) => {
    const overview = buildExpenseOverview(assets, expenses, 'USD', {});
    expect(overview.lines.map((line) => [line.label, line.value])).toEqual(lines);
    expect([overview.total, overview.isEmpty]).toEqual([total, isEmpty]);
  });
});

describe('charitable share of income', () => {
  const RATES: ExchangeRateMap = { USD: 1, EUR: 0.5 };
  it.each<[string, Income[], Expense[], ExchangeRateMap, { percentage: number; total: number; complete: boolean }]>([
    ['no income at all', [], [expense('CHARITABLE', 500)], {}, { percentage: 0, total: 500, complete: true }],
    [
      'rounded to two decimals',
      [income(200_000)],
      [expense('CHARITABLE', 12_345)],
      {},
      { percentage: 6.17, total: 12_345, complete: true },
    ],
    [
      'capped at 100',
      [income(1000)],
      [expense('CHARITABLE', 5000)],
      {},
      { percentage: 100, total: 5000, complete: true },
    ],
    [
      'only charitable expenses count',
      [income(1000)],
      [expense('FOOD', 500)],
      {},
      { percentage: 0, total: 0, complete: true },
    ],
    [
      'income in another currency converted',
      [income(500, 'EUR')],
      [expense('CHARITABLE', 100)],
      RATES,
      { percentage: 10, total: 100, complete: true },
    ],
    [
      'a charitable expense without a rate is left out',
      [income(1000)],
      [expense('CHARITABLE', 100), expense('CHARITABLE', 50, { currency: 'JPY' })],
      RATES,
      { percentage: 10, total: 100, complete: false },
    ],
    // Guards against the income going in as a bare number, which hid the part left out.
    [
      'an income without a rate marks the share incomplete',
      [income(1000), income(100_000, 'EUR')],
      [expense('CHARITABLE', 500)],
      {},
      { percentage: 50, total: 500, complete: false },
    ],
  ])('%s', (_case, incomes, expenses, rates, expected) => {
    expect(charitableShare([], incomes, expenses, 'USD', rates)).toMatchObject(expected);
  });
});
