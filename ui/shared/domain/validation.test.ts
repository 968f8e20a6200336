import { describe, expect, it } from 'vitest';
import { isRowValid, validateAssetRow, validateExpenseRow, validateIncomeRow, validateLiabilityRow } from '.';

const goodAsset = {
  description: 'Brokerage',
  category: 'STOCKS',
  liquidity: 'LIQUID',
  marketValue: 100,
  currency: 'USD',
} as const;
const goodLiability = { name: 'Car loan', category: 'LOANS', currentBalance: 500, currency: 'USD' } as const;
const goodIncome = { name: 'Salary', category: 'SALARY', amount: 10, currency: 'USD', frequency: 'MONTHLY' } as const;
const goodExpense = { name: 'Rent', category: 'HOUSING', amount: 10, currency: 'USD', frequency: 'MONTHLY' } as const;

/** field: message of each error finding, in order. */
const errorsOf = (findings: ReturnType<typeof validateAssetRow>) =>
  findings.filter((f) => f.severity === 'error').map((f) => `${f.field}: ${f.message}`);

// A character outside the Basic Multilingual Plane counts two code units.
const emoji = '\u{1F600}';

describe('validateAssetRow', () => {
  it.each<[string, Record<string, unknown>, string[]]>([
    ['a complete row', {}, []],
    ['a description of three spaces', { description: '   ' }, ['description: Description is required']],
    ['201 characters', { description: 'x'.repeat(201) }, ['description: Description must be 200 characters or less']],
    ['200 characters', { description: 'x'.repeat(200) }, []],
    [
      '199 characters and an emoji',
      { description: 'x'.repeat(199) + emoji },
      ['description: Description must be 200 characters or less'],
    ],
    [
      'no category, negative optional amounts',
      { category: undefined, cost: -1, associatedDebt: -1 },
      ['category: Category is required'],
    ],
    ['null liquidity', { liquidity: null }, ['liquidity: Liquidity is required']],
    ['no market value', { marketValue: undefined }, ['marketValue: Market value is required']],
    ['a NaN market value', { marketValue: Number.NaN }, ['marketValue: Market value is required']],
    // Kept as stored by the save.
    ['an unreadable market value', { marketValue: Number.NaN, unreadable: { market_value: 'v1:x' } }, []],
    [
      'another unreadable value, a NaN market value',
      { marketValue: Number.NaN, unreadable: { cost: 'v1:x' } },
      ['marketValue: Market value is required'],
    ],
    ['a market value of 0', { marketValue: 0 }, []],
    ['a negative market value', { marketValue: -1 }, ['marketValue: Market value cannot be negative']],
    ['an empty currency', { currency: '' }, ['currency: Currency is required']],
    ['CASH with cost -5 (no cost field)', { category: 'CASH', cost: -5 }, []],
    ['STOCKS with cost -5', { cost: -5 }, ['cost: Cost cannot be negative']],
    ['REAL_ESTATE with ownership 100', { category: 'REAL_ESTATE', ownershipPercentage: 100 }, []],
    [
      'REAL_ESTATE with ownership 100.5',
      { category: 'REAL_ESTATE', ownershipPercentage: 100.5 },
      ['ownershipPercentage: Ownership percentage must be between 0 and 100'],
    ],
    [
      'USE_ASSETS with negative debt',
      { category: 'USE_ASSETS', associatedDebt: -1 },
      ['associatedDebt: Associated debt cannot be negative'],
    ],
    [
      'REAL_ESTATE with negative expense',
      { category: 'REAL_ESTATE', annualExpense: -1 },
      ['annualExpense: Annual expense cannot be negative'],
    ],
    [
      'VENTURE_CAPITAL with negative equity value',
      { category: 'VENTURE_CAPITAL', equityMarketValue: -1 },
      ['equityMarketValue: Equity market value cannot be negative'],
    ],
    ['a negative annual income', { annualIncome: -1000 }, []],
    ['an unknown category code', { category: 'constructor', cost: -5 }, []],
    ['5001 characters of notes', { notes: 'n'.repeat(5001) }, ['notes: Notes must be 5000 characters or less']],
    [
      'several faults, in rule order',
      { description: '', marketValue: -1, cost: -2, notes: 'n'.repeat(5001) },
      [
        'description: Description is required',
        'marketValue: Market value cannot be negative',
        'cost: Cost cannot be negative',
        'notes: Notes must be 5000 characters or less',
      ],
    ],
  ])('%s', (_, change, expected) => {
    expect(errorsOf(validateAssetRow({ ...goodAsset, ...change }, 'USD'))).toEqual(expected);
  });
});

describe('validateLiabilityRow', () => {
  it.each<[string, Record<string, unknown>, string[]]>([
    ['a balance of 0', { currentBalance: 0 }, []],
    ['no balance', { currentBalance: undefined }, ['currentBalance: Current balance is required']],
    ['an unreadable balance', { currentBalance: Number.NaN, unreadable: { current_balance: 'v1:x' } }, []],
    ['a negative balance', { currentBalance: -1 }, ['currentBalance: Current balance cannot be negative']],
    ['a blank name', { name: ' ' }, ['name: Name is required']],
    ['a negative original balance', { originalBalance: -1 }, ['originalBalance: Original balance cannot be negative']],
    ['an interest rate of 101', { interestRate: 101 }, ['interestRate: Interest rate must be between 0 and 100']],
    ['a negative monthly payment', { monthlyPayment: -1 }, ['monthlyPayment: Monthly payment cannot be negative']],
    [
      'a long description',
      { description: 'd'.repeat(1001) },
      ['description: Description must be 1000 characters or less'],
    ],
    ['long notes', { notes: 'n'.repeat(2001) }, ['notes: Notes must be 2000 characters or less']],
  ])('%s', (_, change, expected) => {
    expect(errorsOf(validateLiabilityRow({ ...goodLiability, ...change }, 'USD'))).toEqual(expected);
  });
});

describe('validateIncomeRow and validateExpenseRow', () => {
  const march1 = new Date('2026-03-01T00:00:00.000Z');
  const feb28 = new Date('2026-02-28T00:00:00.000Z');

  it.each<[string, Record<string, unknown>, string[]]>([
    ['a complete row', {}, []],
    [
      'a blank name and a negative amount, in order',
      { name: '', amount: -1 },
      ['name: Name is required', 'amount: Amount cannot be negative'],
    ],
    ['no amount', { amount: null }, ['amount: Amount is required']],
    ['an unreadable amount', { amount: Number.NaN, unreadable: { amount: 'v1:x' } }, []],
    ['no frequency', { frequency: '' }, ['frequency: Frequency is required']],
    ['no category', { category: undefined }, ['category: Category is required']],
    ['a tax rate of -1', { taxRate: -1 }, ['taxRate: Tax rate must be between 0 and 100']],
    ['start and end on 1 March', { startDate: march1, endDate: march1 }, []],
    ['end before start', { startDate: march1, endDate: feb28 }, ['endDate: End date must be after start date']],
    ['only an end date', { endDate: feb28 }, []],
  ])('income: %s', (_, change, expected) => {
    expect(errorsOf(validateIncomeRow({ ...goodIncome, ...change }, 'USD'))).toEqual(expected);
  });

  it.each<[string, Record<string, unknown>, string[]]>([
    ['a complete row', {}, []],
    ['a negative amount', { amount: -1 }, ['amount: Amount cannot be negative']],
    ['long notes', { notes: 'n'.repeat(2001) }, ['notes: Notes must be 2000 characters or less']],
  ])('expense: %s', (_, change, expected) => {
    expect(errorsOf(validateExpenseRow({ ...goodExpense, ...change }, 'USD'))).toEqual(expected);
  });
});

describe('currency warning', () => {
  it.each([
    ['asset', () => validateAssetRow({ ...goodAsset, currency: 'EUR' }, 'USD')],
    ['liability', () => validateLiabilityRow({ ...goodLiability, currency: 'EUR' }, 'USD')],
    ['income', () => validateIncomeRow({ ...goodIncome, currency: 'EUR' }, 'USD')],
    ['expense', () => validateExpenseRow({ ...goodExpense, currency: 'EUR' }, 'USD')],
  ])('a EUR %s row in a USD portfolio gets one warning and stays savable', (_, validate) => {
    const findings = validate();
    expect(findings).toEqual([
      {
        field: 'currency',
        isValid: true,
        severity: 'warning',
        message: 'Currency EUR will be converted to portfolio currency USD',
      },
    ]);
    expect(isRowValid(findings)).toBe(true);
  });

  it('comes last, after the errors', () => {
    const findings = validateAssetRow({ ...goodAsset, currency: 'EUR', description: '' }, 'USD');
    expect(findings.map((f) => f.severity)).toEqual(['error', 'warning']);
    expect(isRowValid(findings)).toBe(false);
  });
});
