import type { Asset, CurrencyCode, Expense, Income, Liability } from '../domain';
import { annualizeAmount } from './cashFlow';
import { ExchangeRateMap, isUnreadableAmount, RatePair, ratePair, readableAssetValue } from './conversion';
import { CategoryGain, DEFAULT_TAX_RATE, TaxRateLookup, taxRateFor } from './gains';
import { CategoryMap, emptyCategoryMap, finiteOrUndefined, finiteOrZero } from './numbers';
import {
  AllocationMap,
  BalanceSheetTotals,
  debtToAssetRatioOf,
  debtToEquityRatioOf,
  liquidityRatioOf,
  netWorthOf,
  ratioOf,
} from './totals';

/** The derived figures of one portfolio; money figures are in the base currency. */
export interface PortfolioSummary {
  totalAssets: number;
  totalLiabilities: number;
  totalAssociatedDebt: number;
  netWorth: number;
  liquidAssets: number;
  illiquidAssets: number;
  /** Fraction; null without assets (not applicable). */
  liquidityRatio: number | null;
  totalIncome: number;
  assetIncome: number;
  manualIncome: number;
  totalExpenses: number;
  assetExpenses: number;
  manualExpenses: number;
  netCashFlow: number;
  /** Fraction; null without assets (not applicable). */
  debtToAssetRatio: number | null;
  /** Fraction; null when net worth is 0 or negative (not applicable). */
  debtToEquityRatio: number | null;
  assetAllocation: AllocationMap;
  /** The value of the use assets (part of `totalAssets`). */
  useAssetsValue: number;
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
  /** Items left out of the money figures because the amount that counts could not be read. */
  unreadableItemCount: number;
}

// On the per-item path an absent amount is NaN rather than undefined: a
// value that may be undefined is kept boxed, one allocation per amount.

/** The amount when it is a finite number, else NaN. */
function amountOrNaN(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : NaN;
}

/** A finite amount as it is, anything else (NaN, an infinity) as 0. */
function orZero(amount: number): number {
  return Number.isFinite(amount) ? amount : 0;
}

/** The rule of getAssetValue over amounts read with amountOrNaN (and perhaps converted). */
function valueOf(category: string, marketValue: number, equityMarketValue: number): number {
  if ((category === 'PRIVATE_EQUITY' || category === 'VENTURE_CAPITAL') && Number.isFinite(equityMarketValue)) {
    return equityMarketValue;
  }
  return orZero(marketValue);
}

// A currency that cannot be converted into the base.
const NO_RATE = null;
// The base currency itself: dividing and multiplying by 1 is exact, so its
// amounts go through the same conversion unchanged. (Not frozen: a frozen
// pair has another shape than the looked-up ones, which slows every read.)
const SAME_CURRENCY: Readonly<RatePair> = { fromRate: 1, toRate: 1 };

/** What the summary needs of one item currency, looked up once per currency. */
class CurrencyTerms {
  // NaN until asked: most currencies' tax rates are never needed.
  private tax = NaN;

  constructor(
    readonly code: CurrencyCode,
    readonly pair: RatePair | typeof NO_RATE,
    private readonly rate: TaxRateLookup | number,
  ) {}

  /** The tax rate of gains in this currency (1 when one rate applies to all, taken at the end). */
  taxRate(): number {
    if (Number.isNaN(this.tax)) this.tax = typeof this.rate === 'number' ? 1 : taxRateFor(this.rate, this.code);
    return this.tax;
  }
}

/**
 * The terms of each item currency against the base: an item without a
 * currency counts as being in the base; NO_RATE marks a currency without a
 * usable rate.
 */
function currencyTermsInto(
  base: CurrencyCode,
  rates: ExchangeRateMap,
  rate: TaxRateLookup | number,
): (currency: CurrencyCode | undefined) => CurrencyTerms {
  const index = new CodeIndex();
  const known: CurrencyTerms[] = [];
  return (currency) => {
    const code = currency || base;
    const number = index.numberOf(code);
    if (number !== -1) return known[number]!;
    const terms = new CurrencyTerms(
      code,
      code === base ? SAME_CURRENCY : (ratePair(code, base, rates) ?? NO_RATE),
      rate,
    );
    known[index.of(code)] = terms;
    return terms;
  };
}

/**
 * The rate pair of one currency into the base: undefined for the base itself
 * (an item without a currency counts as being in it), NO_RATE when there is
 * no usable rate.
 */
function pairIntoBase(
  currency: CurrencyCode | undefined,
  base: CurrencyCode,
  rates: ExchangeRateMap,
): RatePair | typeof NO_RATE | undefined {
  if (!currency || currency === base) return undefined;
  return ratePair(currency, base, rates) ?? NO_RATE;
}

function into(pair: RatePair, amount: number): number {
  return (amount / pair.fromRate) * pair.toRate;
}

/** An optional amount in the base currency: absent or not finite stays absent. */
function optionalInto(pair: RatePair, amount: number | undefined): number | undefined {
  const value = finiteOrUndefined(amount);
  return value === undefined ? undefined : into(pair, value);
}

const OPTIONAL_ASSET_AMOUNTS = [
  'equityMarketValue',
  'cost',
  'associatedDebt',
  'annualIncome',
  'annualExpense',
] as const;

/**
 * An item as the summary counts it: in the base currency (an item without a
 * currency counts as being in it), or nothing when it cannot be converted
 * and is left out. Reports use these to total by the summary's rule.
 */
export function assetInBaseCurrency(asset: Asset, base: CurrencyCode, rates: ExchangeRateMap): Asset | undefined {
  const pair = pairIntoBase(asset.currency, base, rates);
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

export function liabilityInBaseCurrency(
  liability: Liability,
  base: CurrencyCode,
  rates: ExchangeRateMap,
): Liability | undefined {
  const pair = pairIntoBase(liability.currency, base, rates);
  if (pair === undefined) return liability;
  if (pair === NO_RATE) return undefined;
  return { ...liability, currency: base, currentBalance: into(pair, finiteOrZero(liability.currentBalance)) };
}

export function periodicInBaseCurrency<T extends Income | Expense>(
  item: T,
  base: CurrencyCode,
  rates: ExchangeRateMap,
): T | undefined {
  const pair = pairIntoBase(item.currency, base, rates);
  if (pair === undefined) return item;
  if (pair === NO_RATE) return undefined;
  return { ...item, currency: base, amount: into(pair, finiteOrZero(item.amount)) };
}

/**
 * Codes numbered in first-occurrence order, so per-code sums can be kept in
 * plain arrays and turned into a map once at the end. A portfolio has only a
 * few distinct codes, which a scan of the list finds faster than hashing;
 * past that, a map keeps the lookup cheap whatever a package file holds.
 */
class CodeIndex {
  readonly codes: string[] = [];
  private readonly numbers = new Map<string, number>();

  of(code: string): number {
    const number = this.numberOf(code);
    if (number !== -1) return number;
    this.numbers.set(code, this.codes.length);
    return this.codes.push(code) - 1;
  }

  /** The number of a code already met, or -1. */
  numberOf(code: string): number {
    const codes = this.codes;
    if (codes.length > SCANNED_CODES) return this.numbers.get(code) ?? -1;
    for (let i = 0; i < codes.length; i++) if (codes[i] === code) return i;
    return -1;
  }
}

const SCANNED_CODES = 16;

/**
 * Per-item scratch space of the allocation pass: each counted item's category
 * number and amount. computeSummary runs to the end synchronously and nothing
 * else uses these, so they are reused across calls instead of allocating
 * (and zero-filling) four arrays of the list's length every time.
 */
class ItemScratch {
  categories = new Int32Array(0);
  amounts = new Float64Array(0);

  reserve(count: number): void {
    if (this.categories.length >= count) return;
    const size = Math.max(count, this.categories.length * 2);
    this.categories = new Int32Array(size);
    this.amounts = new Float64Array(size);
  }
}

const assetScratch = new ItemScratch();
const liabilityScratch = new ItemScratch();

/**
 * Allocation in percent of the total: each entry's share added to its
 * category in list order, as the allocation functions add them. Entries of
 * the category numbered `skipped` are left out (-1 leaves out none).
 */
function allocationOf(
  index: CodeIndex,
  scratch: ItemScratch,
  count: number,
  total: number,
  skipped = -1,
): AllocationMap {
  const allocation = emptyCategoryMap<number>();
  if (total === 0) return allocation;
  const { categories, amounts } = scratch;
  const sums = new Float64Array(index.codes.length);
  const seen = new Uint8Array(index.codes.length);
  const order: number[] = [];
  for (let i = 0; i < count; i++) {
    const category = categories[i]!;
    if (category === skipped) continue;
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
 * `unconvertedItemCount`, so pages can warn; those whose amount could not
 * be read are left out too and counted apart, in `unreadableItemCount`.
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
  const rate = typeof taxRate === 'function' ? taxRate : (finiteOrUndefined(taxRate) ?? DEFAULT_TAX_RATE);
  const termsOf = currencyTermsInto(base, rates, rate);

  let totalAssets = 0;
  let totalAssociatedDebt = 0;
  let liquidAssets = 0;
  let illiquidAssets = 0;
  let assetIncome = 0;
  let assetExpenses = 0;
  let totalCostBasis = 0;
  let totalUnrealizedGains = 0;
  let assetsWithCostBasis = 0;
  let embeddedTax = 0;
  let leftOut = 0;
  let unreadable = 0;
  // An unreadable amount counts as such whether or not its currency has a rate.
  const countLeftOut = (amountUnreadable: boolean) => {
    if (amountUnreadable) unreadable += 1;
    else leftOut += 1;
  };

  const assetIndex = new CodeIndex();
  assetScratch.reserve(assets.length);
  const assetCategories = assetScratch.categories;
  const assetValues = assetScratch.amounts;
  let kept = 0;
  let investableTotal = 0;
  let useAssetsValue = 0;
  // Per category: the gain, cost basis and value of the assets with a cost,
  // and whether one has been met (categories are numbered from 0 up).
  let gainSums = new Float64Array(0);
  const gainOrder: number[] = [];

  for (const asset of assets) {
    const terms = termsOf(asset.currency);
    const pair = terms.pair;
    // Without a rate, or with the value that counts unreadable, the asset has no value here.
    const valueUnreadable = readableAssetValue(asset) === undefined;
    if (pair === NO_RATE || valueUnreadable) {
      countLeftOut(valueUnreadable);
      continue;
    }
    const marketValue = orZero(amountOrNaN(asset.marketValue));
    const equityMarketValue = amountOrNaN(asset.equityMarketValue);
    const ownCost = amountOrNaN(asset.cost);
    const ownValue = valueOf(asset.category, marketValue, equityMarketValue);
    const value =
      pair === SAME_CURRENCY
        ? ownValue
        : valueOf(asset.category, into(pair, marketValue), into(pair, equityMarketValue));
    // NaN (absent) converts to NaN; a conversion that overflows counts as absent too.
    const convertedCost = into(pair, ownCost);
    const cost = Number.isFinite(convertedCost) ? convertedCost : NaN;

    totalAssets += value;
    totalAssociatedDebt += orZero(into(pair, amountOrNaN(asset.associatedDebt)));
    if (asset.liquidity === 'LIQUID') liquidAssets += value;
    else if (asset.liquidity === 'ILLIQUID') illiquidAssets += value;
    assetIncome += orZero(into(pair, amountOrNaN(asset.annualIncome)));
    assetExpenses += orZero(into(pair, amountOrNaN(asset.annualExpense)));

    const category = assetIndex.of(asset.category);
    assetCategories[kept] = category;
    assetValues[kept++] = value;
    if (asset.category !== 'USE_ASSETS') investableTotal += value;
    else useAssetsValue += value;

    // The tax is taken on the gain in the asset's own currency, then converted.
    if (ownValue - ownCost > 0) embeddedTax += into(pair, (ownValue - ownCost) * terms.taxRate());

    if (Number.isNaN(cost)) continue;
    totalCostBasis += cost;
    assetsWithCostBasis += 1;
    totalUnrealizedGains += value - cost;
    if (category * 4 >= gainSums.length) {
      const grown = new Float64Array(Math.max(8, category + 1) * 8);
      grown.set(gainSums);
      gainSums = grown;
    }
    if (gainSums[category * 4 + 3] === 0) {
      gainSums[category * 4 + 3] = 1;
      gainOrder.push(category);
    }
    gainSums[category * 4]! += value - cost;
    gainSums[category * 4 + 1]! += cost;
    gainSums[category * 4 + 2]! += value;
  }

  const unrealizedGainsByCategory = emptyCategoryMap<CategoryGain>();
  for (const category of gainOrder) {
    unrealizedGainsByCategory[assetIndex.codes[category]!] = {
      gain: gainSums[category * 4]!,
      costBasis: gainSums[category * 4 + 1]!,
      marketValue: gainSums[category * 4 + 2]!,
    };
  }

  const liabilityIndex = new CodeIndex();
  liabilityScratch.reserve(liabilities.length);
  const liabilityCategories = liabilityScratch.categories;
  const liabilityBalances = liabilityScratch.amounts;
  let keptLiabilities = 0;
  let totalLiabilities = 0;
  for (const liability of liabilities) {
    const pair = termsOf(liability.currency).pair;
    const balanceUnreadable = isUnreadableAmount(liability.currentBalance);
    if (pair === NO_RATE || balanceUnreadable) {
      countLeftOut(balanceUnreadable);
      continue;
    }
    const balance = orZero(into(pair, orZero(amountOrNaN(liability.currentBalance))));
    totalLiabilities += balance;
    liabilityCategories[keptLiabilities] = liabilityIndex.of(liability.category);
    liabilityBalances[keptLiabilities++] = balance;
  }

  const yearlyTotal = (items: readonly (Income | Expense)[]): number => {
    let total = 0;
    for (const item of items) {
      const pair = termsOf(item.currency).pair;
      const amountUnreadable = isUnreadableAmount(item.amount);
      if (pair === NO_RATE || amountUnreadable) {
        countLeftOut(amountUnreadable);
        continue;
      }
      total += annualizeAmount(into(pair, orZero(amountOrNaN(item.amount))), item.frequency);
    }
    return total;
  };
  const manualIncome = yearlyTotal(incomes);
  const manualExpenses = yearlyTotal(expenses);
  const totalIncome = assetIncome + manualIncome;
  const totalExpenses = assetExpenses + manualExpenses;
  const sheet: BalanceSheetTotals = { totalAssets, totalLiabilities, totalAssociatedDebt, liquidAssets };

  return {
    totalAssets,
    totalLiabilities,
    totalAssociatedDebt,
    netWorth: netWorthOf(sheet),
    liquidAssets,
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
    assetAllocation: allocationOf(assetIndex, assetScratch, kept, totalAssets),
    useAssetsValue,
    investableAssetAllocation: allocationOf(
      assetIndex,
      assetScratch,
      kept,
      investableTotal,
      assetIndex.numberOf('USE_ASSETS'),
    ),
    liabilityAllocation: allocationOf(liabilityIndex, liabilityScratch, keptLiabilities, totalLiabilities),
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
    unreadableItemCount: unreadable,
  };
}

/**
 * The use assets in percent of net worth, as every page and report labels
 * the figure; null when net worth is 0 or negative.
 */
export function netWorthPercentInUseAssets(
  summary: Pick<PortfolioSummary, 'useAssetsValue' | 'netWorth'>,
): number | null {
  const share = ratioOf(summary.useAssetsValue, summary.netWorth);
  return share === null ? null : share * 100;
}
