// A portfolio of a given number of items for the window benchmarks: seven
// in ten assets, the rest liabilities, incomes and expenses in equal parts,
// spread over the categories and four currencies, with texts and amounts in
// every encrypted column a user would fill.

import type { Asset, CurrencyCode, Expense, Income, Liability, Portfolio } from '../ui/shared/domain';
import {
  ASSET_CATEGORIES,
  DefaultLiquidityByCategory,
  EXPENSE_CATEGORIES,
  INCOME_CATEGORIES,
  LIABILITY_CATEGORIES,
} from '../ui/shared/domain';
import { portfolio as portfolioRecord } from '../ui/shared/analytics/__fixtures__/records';

export interface BenchPortfolio {
  portfolio: Portfolio;
  assets: Asset[];
  liabilities: Liability[];
  incomes: Income[];
  expenses: Expense[];
}

const CURRENCIES: readonly CurrencyCode[] = ['USD', 'EUR', 'GBP', 'CHF'];
const now = new Date('2026-03-01T09:30:15.123Z');

const pick = <T>(list: readonly T[], index: number): T => list[index % list.length]!;

function times<T>(count: number, make: (index: number) => T): T[] {
  return Array.from({ length: count }, (_, index) => make(index));
}

export function benchAsset(portfolioId: string, index: number): Asset {
  const category = pick(ASSET_CATEGORIES, index);
  return {
    id: crypto.randomUUID(),
    portfolioId,
    description: `Holding ${index} in the brokerage account`,
    category,
    assetType: 'Other',
    assetTypeDescription: 'Held through the family trust',
    liquidity: DefaultLiquidityByCategory[category],
    ownershipPercentage: 100,
    cost: index % 3 ? 1000 + index : undefined,
    associatedDebt: index % 5 ? 0 : 250,
    annualIncome: 50.5,
    annualExpense: 5,
    marketValue: 2000 + index * 1.25,
    currency: pick(CURRENCIES, index >> 2),
    notes: 'Bought in several lots over the years',
    createdAt: now,
    updatedAt: now,
  };
}

/**
 * `items` items in one portfolio with base currency USD, `others` of them
 * each of liabilities, incomes and expenses (by default a tenth each).
 */
export function benchPortfolio(
  items: number,
  name = 'Benchmark',
  others = Math.floor((items * 0.3) / 3),
): BenchPortfolio {
  const id = crypto.randomUUID();
  const base = { portfolioId: id, notes: 'Recurring every period', createdAt: now, updatedAt: now };
  return {
    portfolio: portfolioRecord({
      id,
      name,
      description: 'A large portfolio',
      asOfDate: now,
      createdAt: now,
      updatedAt: now,
    }),
    assets: times(items - 3 * others, (i) => benchAsset(id, i)),
    liabilities: times<Liability>(others, (i) => ({
      ...base,
      id: crypto.randomUUID(),
      name: `Loan ${i}`,
      category: pick(LIABILITY_CATEGORIES, i),
      currentBalance: 500 + i,
      originalBalance: 900 + i,
      interestRate: 4.5,
      interestType: 'FIXED',
      monthlyPayment: 20,
      currency: pick(CURRENCIES, i),
    })),
    incomes: times<Income>(others, (i) => ({
      ...base,
      id: crypto.randomUUID(),
      name: `Income ${i}`,
      category: pick(INCOME_CATEGORIES, i),
      amount: 100 + i,
      frequency: 'MONTHLY',
      isTaxable: true,
      currency: pick(CURRENCIES, i),
    })),
    expenses: times<Expense>(others, (i) => ({
      ...base,
      id: crypto.randomUUID(),
      name: `Expense ${i}`,
      category: pick(EXPENSE_CATEGORIES, i),
      amount: 10 + i,
      frequency: 'MONTHLY',
      isDiscretionary: i % 2 === 0,
      isDeductible: false,
      currency: pick(CURRENCIES, i),
    })),
  };
}
