import { z } from 'zod';
import { CurrencyCodeSchema } from './currencySchema';
import { constantTable } from './table';
import { UnreadableValuesSchema } from './unreadable';

/** Asset categories, in the order of every category list and assets-page section. */
export const AssetCategory = {
  CASH: 'CASH',
  STOCKS: 'STOCKS',
  REAL_ESTATE: 'REAL_ESTATE',
  PRIVATE_EQUITY: 'PRIVATE_EQUITY',
  VENTURE_CAPITAL: 'VENTURE_CAPITAL',
  BUSINESS_OWNERSHIP: 'BUSINESS_OWNERSHIP',
  FIXED_INCOME: 'FIXED_INCOME',
  PRIVATE_CREDIT: 'PRIVATE_CREDIT',
  CRYPTOCURRENCY: 'CRYPTOCURRENCY',
  COMMODITIES: 'COMMODITIES',
  HEDGE_FUNDS: 'HEDGE_FUNDS',
  USE_ASSETS: 'USE_ASSETS',
  OTHERS: 'OTHERS',
} as const;
export type AssetCategory = (typeof AssetCategory)[keyof typeof AssetCategory];
export const ASSET_CATEGORIES: readonly AssetCategory[] = Object.freeze(Object.values(AssetCategory));
const AssetCategorySchema = z.enum(AssetCategory);

export const LiquidityType = {
  LIQUID: 'LIQUID',
  ILLIQUID: 'ILLIQUID',
} as const;
export type LiquidityType = (typeof LiquidityType)[keyof typeof LiquidityType];
export const LIQUIDITY_TYPES: readonly LiquidityType[] = Object.freeze(Object.values(LiquidityType));
const LiquidityTypeSchema = z.enum(LiquidityType);

export const LiquidityTypeLabels: Readonly<Record<LiquidityType, string>> = constantTable({
  LIQUID: 'Liquid',
  ILLIQUID: 'Illiquid',
});

/** The liquidity a new asset starts with; the user may change it per asset. */
export const DefaultLiquidityByCategory: Readonly<Record<AssetCategory, LiquidityType>> = constantTable({
  CASH: 'LIQUID',
  STOCKS: 'LIQUID',
  REAL_ESTATE: 'ILLIQUID',
  PRIVATE_EQUITY: 'ILLIQUID',
  VENTURE_CAPITAL: 'ILLIQUID',
  BUSINESS_OWNERSHIP: 'ILLIQUID',
  FIXED_INCOME: 'LIQUID',
  PRIVATE_CREDIT: 'ILLIQUID',
  CRYPTOCURRENCY: 'LIQUID',
  COMMODITIES: 'LIQUID',
  HEDGE_FUNDS: 'ILLIQUID',
  USE_ASSETS: 'ILLIQUID',
  OTHERS: 'ILLIQUID',
});

/**
 * Sub-types offered for `assetType`; the label is both value and text.
 * "Other" lets the user type a custom type into `assetTypeDescription`.
 */
export const AssetTypeOptions: Readonly<Record<AssetCategory, readonly string[]>> = constantTable({
  CASH: ['Checking', 'Insurance Products (CSV)', 'Money Market Funds', 'Savings', 'US Treasury Bills', 'Other'],
  STOCKS: ['ETF', 'Options', 'Stocks', 'Public REIT', 'SPAC', 'Other'],
  REAL_ESTATE: [
    'Industrial',
    'Land',
    'Medical Office Building',
    'Mixed Use',
    'Multi-Family',
    'Office',
    'Personal Residence',
    'Property Management',
    'Private REIT',
    'Retail',
    'Single Family',
    'Vacation Properties',
    'Other',
  ],
  PRIVATE_EQUITY: ['Direct Investment', 'Fund Investment', 'Funds of Funds', 'Other'],
  VENTURE_CAPITAL: ['Direct Ownership', 'GP/LP Positions in Startup Funds', 'Other'],
  BUSINESS_OWNERSHIP: ['Public Businesses', 'Private Businesses', 'Closely-Held Businesses', 'Other'],
  FIXED_INCOME: ['Bonds', 'MLPs', 'Utilities', 'Other'],
  PRIVATE_CREDIT: [
    'Secured Loans',
    'Unsecured Loans',
    'LBO/MBO Financing',
    'Trade Finance',
    'Asset-Based Lending',
    'Venture Debt',
    'Other',
  ],
  CRYPTOCURRENCY: [
    'Cryptocurrencies',
    'Digital Assets',
    'Stablecoins',
    'Tokens',
    'Crypto ETFs',
    'Virtual Currencies',
    'Other',
  ],
  COMMODITIES: [
    'Agriculture',
    'Foreign Currency',
    'Futures',
    'Oil & Gas',
    'Precious Metals - Gold',
    'Precious Metals - Silver',
    'Precious Metals - Platinum',
    'Precious Metals - Other',
    'Other',
  ],
  HEDGE_FUNDS: ['Collateralized Debt', 'Derivatives', 'Alternatives', 'Other'],
  USE_ASSETS: ['Art', 'Boats', 'Cars', 'Jewelry', 'Personal Residence', 'Plane', 'Vacation Home', 'Other'],
  OTHERS: [],
});

/** Which optional asset fields a category has; editors neither show nor save a field flagged false. */
export interface CategoryFieldFlags {
  assetType: boolean;
  ownershipPercentage: boolean;
  cost: boolean;
  associatedDebt: boolean;
  annualIncome: boolean;
  annualExpense: boolean;
  marketValue: boolean;
  equityMarketValue: boolean;
}

function flags(
  assetType: boolean,
  ownershipPercentage: boolean,
  cost: boolean,
  associatedDebt: boolean,
  annualIncome: boolean,
  annualExpense: boolean,
  marketValue: boolean,
  equityMarketValue: boolean,
): Readonly<CategoryFieldFlags> {
  return Object.freeze({
    assetType,
    ownershipPercentage,
    cost,
    associatedDebt,
    annualIncome,
    annualExpense,
    marketValue,
    equityMarketValue,
  });
}

const Y = true;
const N = false;

// Columns: assetType, ownershipPercentage, cost, associatedDebt,
// annualIncome, annualExpense, marketValue, equityMarketValue.
export const CategoryFieldMatrix: Readonly<Record<AssetCategory, Readonly<CategoryFieldFlags>>> = constantTable({
  CASH: flags(Y, N, N, N, Y, N, Y, N),
  STOCKS: flags(Y, N, Y, N, Y, N, Y, N),
  REAL_ESTATE: flags(Y, Y, Y, Y, Y, Y, Y, N),
  PRIVATE_EQUITY: flags(Y, Y, Y, Y, Y, N, N, Y),
  VENTURE_CAPITAL: flags(Y, Y, Y, Y, Y, N, N, Y),
  BUSINESS_OWNERSHIP: flags(Y, N, Y, N, Y, Y, Y, N),
  FIXED_INCOME: flags(Y, N, Y, N, Y, N, Y, N),
  PRIVATE_CREDIT: flags(Y, N, Y, N, Y, N, Y, N),
  CRYPTOCURRENCY: flags(Y, N, Y, N, N, N, Y, N),
  COMMODITIES: flags(Y, Y, Y, N, N, N, Y, N),
  HEDGE_FUNDS: flags(Y, N, Y, N, N, N, Y, N),
  USE_ASSETS: flags(Y, N, Y, Y, N, Y, Y, N),
  OTHERS: flags(N, Y, Y, Y, Y, Y, Y, N),
});

export interface CategoryInfoEntry {
  label: string;
  description: string;
}

export const AssetCategoryInfo: Readonly<Record<AssetCategory, CategoryInfoEntry>> = constantTable({
  CASH: {
    label: 'Cash',
    description:
      'Cash equivalents are the total value of cash on hand that includes items that are similar to cash; cash and cash equivalents must be current assets.',
  },
  STOCKS: {
    label: 'Public Equity',
    description: 'Publicly traded equities including direct stock holdings, ETFs, index funds, and mutual funds.',
  },
  REAL_ESTATE: {
    label: 'Real Estate',
    description:
      'Investment properties, REITs, real estate funds, and direct property ownership (excluding primary residence which belongs in Use Assets).',
  },
  PRIVATE_EQUITY: {
    label: 'Private Equity',
    description:
      'Private equity funds, direct PE investments, partnerships, and LLC interests. For businesses you founded or actively controlled, use Business Ownership instead.',
  },
  VENTURE_CAPITAL: {
    label: 'Venture Capital',
    description: 'VC funds and direct investments in early-stage companies from seed through growth stages.',
  },
  BUSINESS_OWNERSHIP: {
    label: 'Business Ownership',
    description:
      'Equity stake retained post-exit in a business you founded, ran, or controlled. Includes public businesses, private businesses, and closely-held businesses.',
  },
  FIXED_INCOME: {
    label: 'Fixed Income',
    description: 'Government, corporate, municipal bonds, treasuries, MLPs, utilities, and fixed income securities.',
  },
  PRIVATE_CREDIT: {
    label: 'Private Credit',
    description:
      'Loans (direct or via funds) to private companies by non-bank lenders. Includes secured loans, unsecured loans, LBO/MBO financing, trade finance, asset-based lending, and venture debt.',
  },
  CRYPTOCURRENCY: {
    label: 'Cryptocurrency',
    description:
      'Digital assets including Bitcoin, Ethereum, stablecoins, tokens, crypto ETFs, and other cryptocurrencies.',
  },
  COMMODITIES: {
    label: 'Commodities',
    description: 'Physical commodities, precious metals, foreign currency holdings, and futures contracts.',
  },
  HEDGE_FUNDS: {
    label: 'Hedge Funds',
    description: 'Hedge funds, managed futures, derivatives, collateralized debt, and structured products.',
  },
  USE_ASSETS: {
    label: 'Use Assets',
    description:
      'Personal property including vehicles, boats, aircraft, art, jewelry, personal residence, and vacation homes.',
  },
  OTHERS: {
    label: 'Other',
    description: 'Other assets not fitting into the categories above.',
  },
});

/**
 * Declared input rules of an asset. Records are not checked against this at
 * run time (the grids use `validateAssetRow`, the dialog its own checks).
 * Amounts are in the asset's own `currency`; an absent optional amount is
 * different from 0.
 */
export const AssetSchema = z.object({
  id: z.uuid(),
  portfolioId: z.uuid(),
  description: z.string().min(1).max(200),
  category: AssetCategorySchema,
  assetType: z.string().max(100).optional(),
  /** Custom type, meaningful when `assetType` is "Other". */
  assetTypeDescription: z.string().max(200).optional(),
  /** Order within its category on the assets page; absent counts as 0 and it is not stored. */
  displayOrder: z.number().int().min(0).optional(),
  liquidity: LiquidityTypeSchema,
  /** Informative share owned, in percent; no calculation scales by it. */
  ownershipPercentage: z.number().min(0).max(100).optional(),
  cost: z.number().min(0).optional(),
  associatedDebt: z.number().min(0).optional(),
  /** Yearly income of the asset; may be negative. */
  annualIncome: z.number().optional(),
  annualExpense: z.number().min(0).optional(),
  marketValue: z.number().min(0),
  /** Value of the equity stake; only PRIVATE_EQUITY and VENTURE_CAPITAL carry it. */
  equityMarketValue: z.number().min(0).optional(),
  currency: CurrencyCodeSchema,
  notes: z.string().max(5000).optional(),
  createdAt: z.date(),
  updatedAt: z.date(),
  unreadable: UnreadableValuesSchema.optional(),
});
export type Asset = z.infer<typeof AssetSchema>;

/** What an asset editor hands to the store: the record without the fields the store fills in. */
export type CreateAssetInput = Omit<Asset, 'id' | 'createdAt' | 'updatedAt'>;
