import type { Asset, AssetCategory, CurrencyCode, Expense, Income, Liability, Portfolio } from '../../domain';

// Small record builders for tests: only the fields a case is about need to be given.

const at = new Date('2026-01-15T12:00:00.000Z');
let counter = 0;
const nextId = (): string => `00000000-0000-4000-8000-${String(++counter).padStart(12, '0')}`;

export function asset(fields: Partial<Asset> & Pick<Asset, 'category'>): Asset {
  return {
    id: nextId(),
    portfolioId: 'p',
    description: fields.category,
    liquidity: 'ILLIQUID',
    marketValue: 0,
    currency: 'USD',
    createdAt: at,
    updatedAt: at,
    ...fields,
  };
}

export function liability(fields: Partial<Liability>): Liability {
  return {
    id: nextId(),
    portfolioId: 'p',
    name: 'Loan',
    category: 'LOANS',
    currentBalance: 0,
    currency: 'USD',
    interestType: 'FIXED',
    createdAt: at,
    updatedAt: at,
    ...fields,
  };
}

export function income(fields: Partial<Income>): Income {
  return {
    id: nextId(),
    portfolioId: 'p',
    name: 'Income',
    category: 'SALARY',
    amount: 0,
    currency: 'USD',
    frequency: 'ANNUAL',
    isTaxable: true,
    createdAt: at,
    updatedAt: at,
    ...fields,
  };
}

export function expense(fields: Partial<Expense>): Expense {
  return {
    id: nextId(),
    portfolioId: 'p',
    name: 'Expense',
    category: 'HOUSING',
    amount: 0,
    currency: 'USD',
    frequency: 'ANNUAL',
    isDiscretionary: false,
    isDeductible: false,
    createdAt: at,
    updatedAt: at,
    ...fields,
  };
}

export function portfolio(fields: Partial<Portfolio> = {}): Portfolio {
  const day = new Date('2026-12-14T12:00:00.000Z');
  return {
    id: '00000000-0000-4000-8000-0000000000aa',
    name: 'Family 2026',
    baseCurrency: 'USD',
    isActive: true,
    isLocked: false,
    isImported: false,
    createdAt: day,
    updatedAt: day,
    asOfDate: day,
    ...fields,
  };
}

/** A portfolio made, last changed and valued at `asOf` (ISO text), as a list of stored portfolios holds them. */
export function portfolioAsOf(id: string, name: string, asOf: string): Portfolio {
  const at = new Date(asOf);
  return portfolio({ id, name, createdAt: at, updatedAt: at, asOfDate: at });
}

/**
 * Assets as a report shows them: categories and currencies taken in turn,
 * every seventh of type "Other" with its description, every other one
 * liquid, some with an annual income or expense.
 */
export function holdings(
  count: number,
  {
    categories,
    currencies,
    describe,
  }: { categories: readonly AssetCategory[]; currencies: readonly CurrencyCode[]; describe: (i: number) => string },
): Asset[] {
  return Array.from({ length: count }, (_, i) =>
    asset({
      category: categories[i % categories.length]!,
      description: describe(i),
      assetType: i % 7 === 0 ? 'Other' : 'Stock',
      assetTypeDescription: i % 7 === 0 ? 'Private placement' : undefined,
      liquidity: i % 2 ? 'LIQUID' : 'ILLIQUID',
      marketValue: 1000 + i * 13.7,
      annualIncome: i % 3 === 0 ? 50 + i : undefined,
      annualExpense: i % 5 === 0 ? 20 + i : undefined,
      currency: currencies[i % currencies.length],
    }),
  );
}
