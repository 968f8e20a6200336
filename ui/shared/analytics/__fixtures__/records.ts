import type { Asset, Expense, Income, Liability, Portfolio } from '../../domain';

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
