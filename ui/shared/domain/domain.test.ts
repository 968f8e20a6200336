import { describe, expect, it } from 'vitest';
import {
  AssetCategory,
  AssetCategoryInfo,
  AssetTypeOptions,
  CategoryFieldMatrix,
  CurrencyInfo,
  DefaultLiquidityByCategory,
  getAssetCategoryOptions,
  getCurrencyInfo,
  getExpenseCategoryDescription,
  getExpenseCategoryOptions,
  getIncomeCategoryDescription,
  getIncomeCategoryLabel,
  getLiabilityCategoryDescription,
  getLiabilityCategoryLabel,
  LiabilitySchema,
  PortfolioSchema,
  SUPPORTED_CURRENCIES,
} from '.';

describe('currencies', () => {
  it('lists 32 codes from USD to TRY, the info table in the same order', () => {
    expect(SUPPORTED_CURRENCIES).toHaveLength(32);
    expect(SUPPORTED_CURRENCIES[0]).toBe('USD');
    expect(SUPPORTED_CURRENCIES[31]).toBe('TRY');
    expect(Object.keys(CurrencyInfo)).toEqual(SUPPORTED_CURRENCIES);
  });

  it('shows exactly JPY, KRW, IDR and HUF without decimals', () => {
    expect(SUPPORTED_CURRENCIES.filter((code) => CurrencyInfo[code].decimals === 0)).toEqual([
      'JPY',
      'KRW',
      'IDR',
      'HUF',
    ]);
  });

  it.each(['XXX', 'usd', 'constructor', '__proto__', 'toString'])('finds no entry for %s', (code) => {
    expect(getCurrencyInfo(code)).toBeUndefined();
  });
});

describe('asset-category tables', () => {
  it('cover the 13 categories in enumeration order', () => {
    const order = Object.values(AssetCategory);
    expect(order).toHaveLength(13);
    for (const table of [DefaultLiquidityByCategory, AssetTypeOptions, CategoryFieldMatrix, AssetCategoryInfo]) {
      expect(Object.keys(table)).toEqual(order);
    }
  });

  it('end every sub-type list with "Other", and OTHERS has none', () => {
    for (const category of Object.values(AssetCategory)) {
      const options = AssetTypeOptions[category];
      if (category === 'OTHERS') expect(options).toEqual([]);
      else expect(options.at(-1)).toBe('Other');
    }
  });

  it('give the equity value only to private equity and venture capital, and CASH no cost', () => {
    const withEquity = Object.values(AssetCategory).filter((c) => CategoryFieldMatrix[c].equityMarketValue);
    expect(withEquity).toEqual(['PRIVATE_EQUITY', 'VENTURE_CAPITAL']);
    const withoutCost = Object.values(AssetCategory).filter((c) => !CategoryFieldMatrix[c].cost);
    expect(withoutCost).toEqual(['CASH']);
  });

  it('cannot be changed at run time', () => {
    expect(() => {
      (AssetTypeOptions.CASH as string[]).push('Gold bars');
    }).toThrow(TypeError);
  });
});

describe('labels and options', () => {
  it.each([
    ['a known code', getLiabilityCategoryLabel('MORTGAGES'), 'Mortgages'],
    ['an unknown code falls back to itself', getLiabilityCategoryLabel('MYSTERY'), 'MYSTERY'],
    ['no description for an unknown code', getLiabilityCategoryDescription('MYSTERY'), ''],
    ['a prototype name is no code', getLiabilityCategoryLabel('constructor'), 'constructor'],
    ['an income description', getIncomeCategoryDescription('SALARY'), 'Regular employment wages'],
    [
      'an expense description',
      getExpenseCategoryDescription('HOUSING'),
      'Mortgage, rent, property taxes, home insurance',
    ],
    ['no expense description under a prototype name', getExpenseCategoryDescription('constructor'), ''],
    ['income OTHER', getIncomeCategoryLabel('OTHER'), 'Other Income'],
    ['liability OTHER', getLiabilityCategoryLabel('OTHER'), 'Other'],
  ])('%s', (_, actual, expected) => {
    expect(actual).toBe(expected);
  });

  it('keep asset options in enumeration order, STOCKS labelled "Public Equity"', () => {
    const options = getAssetCategoryOptions();
    expect(options.map((o) => o.value)).toEqual(Object.values(AssetCategory));
    expect(options[1]).toEqual({
      value: 'STOCKS',
      label: 'Public Equity',
      description: AssetCategoryInfo.STOCKS.description,
    });
  });

  it('sort expense options by label with Other last', () => {
    expect(getExpenseCategoryOptions().map((o) => o.label)).toEqual([
      'Charitable',
      'Debt Service',
      'Education',
      'Entertainment',
      'Food',
      'Healthcare',
      'Household',
      'Housing',
      'Insurance',
      'Personal',
      'Professional Fees',
      'Taxes',
      'Transportation',
      'Utilities',
      'Other',
    ]);
  });
});

describe('declared record rules', () => {
  const at = new Date('2026-01-01T00:00:00.000Z');
  const base = {
    id: '9b2f6d4e-1c3a-4e5b-8f7a-0d1e2c3b4a59',
    portfolioId: '1f0e2d3c-4b5a-4968-8776-a5b4c3d2e1f0',
    name: 'Mortgage',
    category: 'MORTGAGES',
    currentBalance: 1000,
    currency: 'USD',
    createdAt: at,
    updatedAt: at,
  };

  it.each<[string, Record<string, unknown>, boolean]>([
    ['a complete liability', {}, true],
    ['a name of 201 characters', { name: 'x'.repeat(201) }, false],
    ['an interest rate of 100.5', { interestRate: 100.5 }, false],
    ['a negative balance', { currentBalance: -1 }, false],
    ['a currency outside the list', { currency: 'XXX' }, false],
    ['the asset code OTHERS', { category: 'OTHERS' }, false],
  ])('%s', (_, change, accepted) => {
    expect(LiabilitySchema.safeParse({ ...base, ...change }).success).toBe(accepted);
  });

  it('fills the declared defaults', () => {
    expect(LiabilitySchema.parse(base).interestType).toBe('FIXED');
    const portfolio = PortfolioSchema.parse({
      id: base.id,
      name: 'Main',
      baseCurrency: 'EUR',
      createdAt: at,
      updatedAt: at,
      asOfDate: at,
    });
    expect(portfolio).toMatchObject({ isActive: true, isLocked: false, isImported: false });
  });
});
