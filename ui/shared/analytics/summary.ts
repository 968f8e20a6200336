import type { Asset, CurrencyCode, Expense, Income, Liability } from '../domain';
import { annualizeAmount } from './cashFlow';
import { ExchangeRateMap, RatePair, ratePair } from './conversion';
import { CategoryGain, DEFAULT_TAX_RATE, TaxRateLookup, taxRateFor } from './gains';
import { CategoryMap, emptyCategoryMap, finiteOrUndefined, finiteOrZero } from './numbers';
import { AllocationMap, BalanceSheetTotals, debtToAssetRatioOf, debtToEquityRatioOf, liquidityRatioOf, netWorthOf } from './totals';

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

/** The rule of getAssetValue over amounts already read in the base currency. */
function valueOf(category: string, marketValue: number | undefined, equityMarketValue: number | undefined): number {
  if (category === 'PRIVATE_EQUITY' || category === 'VENTURE_CAPITAL') {
    const equity = finiteOrUndefined(equityMarketValue);
    if (equity !== undefined) return equity;
  }
  return finiteOrZero(marketValue);
}

// A currency that cannot be converted into the base.
const NO_RATE = null;

/**
 * The rate pair of each item currency into the base, looked up once per
 * currency: undefined for the base itself (an item without a currency counts
 * as being in it), NO_RATE when there is no usable rate.
 */
function ratesIntoBase(base: CurrencyCode, rates: ExchangeRateMap): (currency: CurrencyCode | undefined) => RatePair | typeof NO_RATE | undefined {
  const known = new Map<string, RatePair | typeof NO_RATE>();
  return (currency) => {
    if (!currency || currency === base) return undefined;
    let pair = known.get(currency);
    if (pair === undefined) known.set(currency, (pair = ratePair(currency, base, rates) ?? NO_RATE));
    return pair;
  };
}

function into(pair: RatePair, amount: number): number {
  return (amount / pair.fromRate) * pair.toRate;
}

/** An optional amount in the base currency: absent or not finite stays absent. */
function optionalInto(pair: RatePair, amount: number | undefined): number | undefined {
  const value = finiteOrUndefined(amount);
  return value === undefined ? undefined : into(pair, value);
}

const OPTIONAL_ASSET_AMOUNTS = ['equityMarketValue', 'cost', 'associatedDebt', 'annualIncome', 'annualExpense'] as const;

/**
 * An item as the summary counts it: in the base currency (an item without a
 * currency counts as being in it), or nothing when it cannot be converted
 * and is left out. Reports use these to total by the summary's rule.
 */
export function assetInBaseCurrency(asset: Asset, base: CurrencyCode, rates: ExchangeRateMap): Asset | undefined {
  const pair = ratesIntoBase(base, rates)(asset.currency);
  if (pair === undefined) return asset;
  if (pair === NO_RATE) return undefined;
  // Only keys the asset already has are written: a spread copy that gains
  // new keys becomes many times slower to build and to read.
  const converted: Asset = { ...asset, currency: base, marketValue: into(pair, finiteOrZero(asset.marketValue)) };
  for (const field of OPTIONAL_ASSET_AMOUNTS) {
    if (asset[field] !== undefined) converted[field] = optionalInto(pair, asset[field]);
  }
  return converted;
}

export function liabilityInBaseCurrency(liability: Liability, base: CurrencyCode, rates: ExchangeRateMap): Liability | undefined {
  const pair = ratesIntoBase(base, rates)(liability.currency);
  if (pair === undefined) return liability;
  if (pair === NO_RATE) return undefined;
  return { ...liability, currency: base, currentBalance: into(pair, finiteOrZero(liability.currentBalance)) };
}

export function periodicInBaseCurrency<T extends Income | Expense>(item: T, base: CurrencyCode, rates: ExchangeRateMap): T | undefined {
  const pair = ratesIntoBase(base, rates)(item.currency);
  if (pair === undefined) return item;
  if (pair === NO_RATE) return undefined;
  return { ...item, currency: base, amount: into(pair, finiteOrZero(item.amount)) };
}

/**
 * Category codes numbered in first-occurrence order, so per-category sums
 * can be kept in plain arrays and turned into a map once at the end.
 */
class CategoryIndex {
  readonly codes: string[] = [];
  private readonly numbers = new Map<string, number>();

  of(code: string): number {
    let number = this.numbers.get(code);
    if (number === undefined) {
      number = this.codes.length;
      this.numbers.set(code, number);
      this.codes.push(code);
    }
    return number;
  }
}

/**
 * Allocation in percent of the total: each entry's share added to its
 * category in list order, as the allocation functions add them.
 */
function allocationOf(index: CategoryIndex, categories: Int32Array, amounts: Float64Array, count: number, total: number): AllocationMap {
  const allocation = emptyCategoryMap<number>();
  if (total === 0) return allocation;
  const sums = new Float64Array(index.codes.length);
  const seen = new Uint8Array(index.codes.length);
  const order: number[] = [];
  for (let i = 0; i < count; i++) {
    const category = categories[i]!;
    if (seen[category] === 0) {
      seen[category] = 1;
      order.push(category);
    }
    sums[category]! += (amounts[i]! / total) * 100;
  }
  for (const category of order) allocation[index.codes[category]!] = sums[category]!;
  return allocation;
}

/**
 * Builds the summary of one portfolio. The tax rate is a per-currency lookup
 * (the user's effective rates), one rate for every asset, or nothing for
 * `DEFAULT_TAX_RATE`. Items in another currency than the base are converted
 * through `rates`; those that cannot be are left out and counted in
 * `unconvertedItemCount`, so pages can warn.
 *
 * Each list is walked once, every figure gathered on the way; the sums are
 * added in list order, so they equal the single-figure functions over the
 * converted items exactly. An asset's amounts convert with the same pair of
 * rates, and a tax is taken in the asset's currency before converting.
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
  const pairOf = ratesIntoBase(base, rates);
  const rate = typeof taxRate === 'function' ? taxRate : (finiteOrUndefined(taxRate) ?? DEFAULT_TAX_RATE);
  const taxRates = new Map<string, number>();
  const taxRateOf = (currency: CurrencyCode): number => {
    if (typeof rate === 'number') return 1;
    let found = taxRates.get(currency);
    if (found === undefined) taxRates.set(currency, (found = taxRateFor(rate, currency)));
    return found;
  };

  const sheet: BalanceSheetTotals = { totalAssets: 0, totalLiabilities: 0, totalAssociatedDebt: 0, liquidAssets: 0 };
  let illiquidAssets = 0;
  let assetIncome = 0;
  let assetExpenses = 0;
  let totalCostBasis = 0;
  let totalUnrealizedGains = 0;
  let assetsWithCostBasis = 0;
  let embeddedTax = 0;
  let leftOut = 0;

  const assetIndex = new CategoryIndex();
  const assetCategories = new Int32Array(assets.length);
  const assetValues = new Float64Array(assets.length);
  let kept = 0;
  const investableCategories = new Int32Array(assets.length);
  const investableValues = new Float64Array(assets.length);
  let investable = 0;
  let investableTotal = 0;
  // Per category: the gain, cost basis and value of the assets with a cost.
  let gainSums = new Float64Array(0);
  const gainOrder: number[] = [];

  for (const asset of assets) {
    const pair = pairOf(asset.currency);
    if (pair === NO_RATE) {
      leftOut += 1;
      continue;
    }
    const currency = asset.currency || base;
    const ownValue = valueOf(asset.category, asset.marketValue, asset.equityMarketValue);
    const value = pair ? valueOf(asset.category, into(pair, finiteOrZero(asset.marketValue)), optionalInto(pair, asset.equityMarketValue)) : ownValue;
    const cost = finiteOrUndefined(pair ? optionalInto(pair, asset.cost) : asset.cost);

    sheet.totalAssets += value;
    sheet.totalAssociatedDebt += finiteOrZero(pair ? optionalInto(pair, asset.associatedDebt) : asset.associatedDebt);
    if (asset.liquidity === 'LIQUID') sheet.liquidAssets += value;
    else if (asset.liquidity === 'ILLIQUID') illiquidAssets += value;
    assetIncome += finiteOrZero(pair ? optionalInto(pair, asset.annualIncome) : asset.annualIncome);
    assetExpenses += finiteOrZero(pair ? optionalInto(pair, asset.annualExpense) : asset.annualExpense);

    const category = assetIndex.of(asset.category);
    assetCategories[kept] = category;
    assetValues[kept++] = value;
    if (asset.category !== 'USE_ASSETS') {
      investableCategories[investable] = category;
      investableValues[investable++] = value;
      investableTotal += value;
    }

    // The tax is taken on the gain in the asset's own currency, then converted.
    const ownCost = finiteOrUndefined(asset.cost);
    if (ownCost !== undefined && ownValue - ownCost > 0) {
      const tax = (ownValue - ownCost) * taxRateOf(currency);
      embeddedTax += pair ? into(pair, tax) : tax;
    }

    if (cost === undefined) continue;
    totalCostBasis += cost;
    assetsWithCostBasis += 1;
    totalUnrealizedGains += value - cost;
    if (category * 3 >= gainSums.length) {
      const grown = new Float64Array(Math.max(8, category + 1) * 6);
      grown.set(gainSums);
      gainSums = grown;
    }
    if (!gainOrder.includes(category)) gainOrder.push(category);
    gainSums[category * 3]! += value - cost;
    gainSums[category * 3 + 1]! += cost;
    gainSums[category * 3 + 2]! += value;
  }

  const unrealizedGainsByCategory = emptyCategoryMap<CategoryGain>();
  for (const category of gainOrder) {
    unrealizedGainsByCategory[assetIndex.codes[category]!] = {
      gain: gainSums[category * 3]!,
      costBasis: gainSums[category * 3 + 1]!,
      marketValue: gainSums[category * 3 + 2]!,
    };
  }

  const liabilityIndex = new CategoryIndex();
  const liabilityCategories = new Int32Array(liabilities.length);
  const liabilityBalances = new Float64Array(liabilities.length);
  let keptLiabilities = 0;
  for (const liability of liabilities) {
    const pair = pairOf(liability.currency);
    if (pair === NO_RATE) {
      leftOut += 1;
      continue;
    }
    const balance = finiteOrZero(pair ? into(pair, finiteOrZero(liability.currentBalance)) : liability.currentBalance);
    sheet.totalLiabilities += balance;
    liabilityCategories[keptLiabilities] = liabilityIndex.of(liability.category);
    liabilityBalances[keptLiabilities++] = balance;
  }

  const yearlyTotal = (items: readonly (Income | Expense)[]): number => {
    let total = 0;
    for (const item of items) {
      const pair = pairOf(item.currency);
      if (pair === NO_RATE) {
        leftOut += 1;
        continue;
      }
      total += annualizeAmount(pair ? into(pair, finiteOrZero(item.amount)) : item.amount, item.frequency);
    }
    return total;
  };
  const manualIncome = yearlyTotal(incomes);
  const manualExpenses = yearlyTotal(expenses);
  const totalIncome = assetIncome + manualIncome;
  const totalExpenses = assetExpenses + manualExpenses;

  return {
    totalAssets: sheet.totalAssets,
    totalLiabilities: sheet.totalLiabilities,
    totalAssociatedDebt: sheet.totalAssociatedDebt,
    netWorth: netWorthOf(sheet),
    liquidAssets: sheet.liquidAssets,
    illiquidAssets,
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
    assetAllocation: allocationOf(assetIndex, assetCategories, assetValues, kept, sheet.totalAssets),
    investableAssetAllocation: allocationOf(assetIndex, investableCategories, investableValues, investable, investableTotal),
    liabilityAllocation: allocationOf(liabilityIndex, liabilityCategories, liabilityBalances, keptLiabilities, sheet.totalLiabilities),
    totalCostBasis,
    totalUnrealizedGains,
    unrealizedGainsByCategory,
    assetsWithCostBasis,
    assetsWithoutCostBasis: kept - assetsWithCostBasis,
    embeddedTaxLiability: typeof rate === 'number' ? embeddedTax * rate : embeddedTax,
    defaultTaxRate: typeof rate === 'function' ? taxRateFor(rate, base) : rate,
    assetCount: assets.length,
    liabilityCount: liabilities.length,
    incomeCount: incomes.length,
    expenseCount: expenses.length,
    unconvertedItemCount: leftOut,
  };
}
