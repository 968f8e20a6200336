import type { Asset, CurrencyCode, Expense, Income, Liability } from '../domain';
import {
  calculateAssetExpenses,
  calculateAssetIncome,
  calculateManualExpenses,
  calculateManualIncome,
} from './cashFlow';
import { convertCurrency, ExchangeRateMap } from './conversion';
import {
  calculateAssetUnrealizedGain,
  calculateTotalCostBasis,
  calculateTotalUnrealizedGains,
  calculateUnrealizedGainsByCategory,
  CategoryGain,
  DEFAULT_TAX_RATE,
  TaxRateLookup,
  taxRateFor,
} from './gains';
import { CategoryMap, finiteOrUndefined, sum } from './numbers';
import {
  AllocationMap,
  balanceSheetTotals,
  calculateAssetAllocation,
  calculateIlliquidAssets,
  calculateInvestableAssetAllocation,
  calculateLiabilityAllocation,
  debtToAssetRatioOf,
  debtToEquityRatioOf,
  liquidityRatioOf,
  netWorthOf,
} from './totals';

/** The derived figures of one portfolio; money figures are in the base currency. */
export interface PortfolioSummary {
  totalAssets: number;
  totalLiabilities: number;
  totalAssociatedDebt: number;
  netWorth: number;
  liquidAssets: number;
  illiquidAssets: number;
  /** Fraction. */
  liquidityRatio: number;
  totalIncome: number;
  assetIncome: number;
  manualIncome: number;
  totalExpenses: number;
  assetExpenses: number;
  manualExpenses: number;
  netCashFlow: number;
  /** Fraction. */
  debtToAssetRatio: number;
  /** Fraction; 0 when net worth is 0 or negative. */
  debtToEquityRatio: number;
  assetAllocation: AllocationMap;
  investableAssetAllocation: AllocationMap;
  liabilityAllocation: AllocationMap;
  totalCostBasis: number;
  totalUnrealizedGains: number;
  unrealizedGainsByCategory: CategoryMap<CategoryGain>;
  assetsWithCostBasis: number;
  assetsWithoutCostBasis: number;
  embeddedTaxLiability: number;
  defaultTaxRate: number;
  assetCount: number;
  liabilityCount: number;
  incomeCount: number;
  expenseCount: number;
  /** Items left out of the money figures because they could not be converted into the base currency. */
  unconvertedItemCount: number;
}

type Converter = (amount: number, currency: CurrencyCode | undefined) => number | undefined;

// An item without a currency counts as being in the base currency.
function converterTo(base: CurrencyCode, rates: ExchangeRateMap): Converter {
  return (amount, currency) => convertCurrency(amount, currency || base, base, rates);
}

function convertOptional(convert: Converter, amount: number | undefined, currency: CurrencyCode): number | undefined {
  const value = finiteOrUndefined(amount);
  return value === undefined ? undefined : convert(value, currency);
}

const OPTIONAL_ASSET_AMOUNTS = ['equityMarketValue', 'cost', 'associatedDebt', 'annualIncome', 'annualExpense'] as const;

/**
 * The asset with every amount in the base currency, or nothing when it cannot
 * be converted. An asset already in the base currency is returned as it is,
 * so an all-base portfolio gets exactly the face-value figures.
 */
function assetInBase(asset: Asset, base: CurrencyCode, convert: Converter): Asset | undefined {
  if ((asset.currency || base) === base) return asset;
  const marketValue = convert(finiteOrUndefined(asset.marketValue) ?? 0, asset.currency);
  if (marketValue === undefined) return undefined;
  // Same pair of rates as the market value, so the optional amounts convert too.
  // Only keys the asset already has are written: a spread copy that gains
  // new keys becomes many times slower to build and to read.
  const converted: Asset = { ...asset, currency: base, marketValue };
  for (const field of OPTIONAL_ASSET_AMOUNTS) {
    if (asset[field] !== undefined) converted[field] = convertOptional(convert, asset[field], asset.currency);
  }
  return converted;
}

function liabilityInBase(liability: Liability, base: CurrencyCode, convert: Converter): Liability | undefined {
  if ((liability.currency || base) === base) return liability;
  const currentBalance = convert(finiteOrUndefined(liability.currentBalance) ?? 0, liability.currency);
  if (currentBalance === undefined) return undefined;
  return { ...liability, currency: base, currentBalance };
}

function periodicInBase<T extends Income | Expense>(item: T, base: CurrencyCode, convert: Converter): T | undefined {
  if ((item.currency || base) === base) return item;
  const amount = convert(finiteOrUndefined(item.amount) ?? 0, item.currency);
  if (amount === undefined) return undefined;
  return { ...item, currency: base, amount };
}

/**
 * An item as the summary counts it: in the base currency (an item without a
 * currency counts as being in it), or nothing when it cannot be converted
 * and is left out. Reports use these to total by the summary's rule.
 */
export function assetInBaseCurrency(asset: Asset, base: CurrencyCode, rates: ExchangeRateMap): Asset | undefined {
  return assetInBase(asset, base, converterTo(base, rates));
}

export function liabilityInBaseCurrency(
  liability: Liability,
  base: CurrencyCode,
  rates: ExchangeRateMap,
): Liability | undefined {
  return liabilityInBase(liability, base, converterTo(base, rates));
}

export function periodicInBaseCurrency<T extends Income | Expense>(
  item: T,
  base: CurrencyCode,
  rates: ExchangeRateMap,
): T | undefined {
  return periodicInBase(item, base, converterTo(base, rates));
}

function keepConverted<T>(items: readonly T[], toBase: (item: T) => T | undefined): { kept: T[]; leftOut: number } {
  const kept: T[] = [];
  for (const item of items) {
    const converted = toBase(item);
    if (converted !== undefined) kept.push(converted);
  }
  return { kept, leftOut: items.length - kept.length };
}

/**
 * Tax on the positive gains in the base currency. With a lookup each gain is
 * taxed at its own currency's rate and the tax converted before adding; one
 * given rate multiplies the sum of the converted gains once. Assets that
 * cannot be converted are left out, as they are from every other figure.
 */
function embeddedTaxInBase(
  assets: readonly Asset[],
  taxRate: TaxRateLookup | number,
  base: CurrencyCode,
  convert: Converter,
): number {
  const taxed = (asset: Asset): number => {
    const gain = calculateAssetUnrealizedGain(asset);
    if (gain === undefined || gain <= 0) return 0;
    const currency = asset.currency || base;
    const rate = typeof taxRate === 'number' ? 1 : taxRateFor(taxRate, currency);
    return convert(gain * rate, currency) ?? 0;
  };
  const total = sum(assets, taxed);
  return typeof taxRate === 'number' ? total * taxRate : total;
}

/**
 * Builds the summary of one portfolio. The tax rate is a per-currency lookup
 * (the user's effective rates), one rate for every asset, or nothing for
 * `DEFAULT_TAX_RATE`. Items in another currency than the base are converted
 * through `rates`; those that cannot be are left out and counted in
 * `unconvertedItemCount`, so pages can warn.
 */
export function computeSummary(
  assets: readonly Asset[],
  liabilities: readonly Liability[],
  incomes: readonly Income[],
  expenses: readonly Expense[],
  taxRate?: TaxRateLookup | number,
  baseCurrency: CurrencyCode = 'USD',
  rates: ExchangeRateMap = {},
): PortfolioSummary {
  const base = baseCurrency || 'USD';
  const convert = converterTo(base, rates);
  const a = keepConverted(assets, (asset) => assetInBase(asset, base, convert));
  const l = keepConverted(liabilities, (liability) => liabilityInBase(liability, base, convert));
  const i = keepConverted(incomes, (income) => periodicInBase(income, base, convert));
  const e = keepConverted(expenses, (expense) => periodicInBase(expense, base, convert));

  const assetIncome = calculateAssetIncome(a.kept);
  const manualIncome = calculateManualIncome(i.kept);
  const assetExpenses = calculateAssetExpenses(a.kept);
  const manualExpenses = calculateManualExpenses(e.kept);
  const totalIncome = assetIncome + manualIncome;
  const totalExpenses = assetExpenses + manualExpenses;
  const gains = calculateTotalUnrealizedGains(a.kept);

  const rate = typeof taxRate === 'function' ? taxRate : (finiteOrUndefined(taxRate) ?? DEFAULT_TAX_RATE);

  const sheet = balanceSheetTotals(a.kept, l.kept);

  return {
    totalAssets: sheet.totalAssets,
    totalLiabilities: sheet.totalLiabilities,
    totalAssociatedDebt: sheet.totalAssociatedDebt,
    netWorth: netWorthOf(sheet),
    liquidAssets: sheet.liquidAssets,
    illiquidAssets: calculateIlliquidAssets(a.kept),
    liquidityRatio: liquidityRatioOf(sheet),
    totalIncome,
    assetIncome,
    manualIncome,
    totalExpenses,
    assetExpenses,
    manualExpenses,
    netCashFlow: totalIncome - totalExpenses,
    debtToAssetRatio: debtToAssetRatioOf(sheet),
    debtToEquityRatio: debtToEquityRatioOf(sheet),
    assetAllocation: calculateAssetAllocation(a.kept),
    investableAssetAllocation: calculateInvestableAssetAllocation(a.kept),
    liabilityAllocation: calculateLiabilityAllocation(l.kept),
    totalCostBasis: calculateTotalCostBasis(a.kept),
    totalUnrealizedGains: gains.total,
    unrealizedGainsByCategory: calculateUnrealizedGainsByCategory(a.kept),
    assetsWithCostBasis: gains.assetsWithCostBasis,
    assetsWithoutCostBasis: gains.assetsWithoutCostBasis,
    embeddedTaxLiability: embeddedTaxInBase(assets, rate, base, convert),
    defaultTaxRate: typeof rate === 'function' ? taxRateFor(rate, base) : rate,
    assetCount: assets.length,
    liabilityCount: liabilities.length,
    incomeCount: incomes.length,
    expenseCount: expenses.length,
    unconvertedItemCount: a.leftOut + l.leftOut + i.leftOut + e.leftOut,
  };
}
