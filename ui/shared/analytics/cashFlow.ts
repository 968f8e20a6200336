import type { Asset, CurrencyCode, Expense, Income } from '../domain';
import { lookup } from '../domain/table';
import { convertedByCategory, convertedTotal, type ConvertedCategoryTotals, type ConvertedTotal } from './aggregate';
import { convertCurrency, ExchangeRateMap, isUnreadableAmount } from './conversion';
import { addToCategory, CategoryMap, emptyCategoryMap, finiteOrUndefined, finiteOrZero, sum } from './numbers';

const YEARLY_FACTOR: Readonly<Record<string, number>> = {
  MONTHLY: 12,
  QUARTERLY: 4,
  SEMI_ANNUAL: 2,
};

/** Yearly amount of a periodic amount; every frequency other than the three counts once. */
export function annualizeAmount(amount: number, frequency: string): number {
  return finiteOrZero(amount) * (lookup(YEARLY_FACTOR, frequency) ?? 1);
}

type PeriodicItem =
  Pick<Income, 'amount' | 'frequency' | 'currency'> | Pick<Expense, 'amount' | 'frequency' | 'currency'>;

const yearlyAmount = (item: PeriodicItem): number => annualizeAmount(item.amount, item.frequency);

function yearlyAmountInCurrency(item: PeriodicItem, target: CurrencyCode, rates: ExchangeRateMap): number | undefined {
  if (isUnreadableAmount(item.amount)) return undefined;
  return convertCurrency(yearlyAmount(item), item.currency, target, rates);
}

function byCategoryWhereSet(
  assets: readonly Asset[],
  amountOf: (asset: Asset) => number | undefined,
): CategoryMap<number> {
  const byCategory = emptyCategoryMap<number>();
  for (const asset of assets) {
    const amount = amountOf(asset);
    if (amount !== undefined && amount !== 0) addToCategory(byCategory, asset.category, amount);
  }
  return byCategory;
}

// ---- Face value ----

/** Negative asset incomes reduce the sum. */
export function calculateAssetIncome(assets: readonly Asset[]): number {
  return sum(assets, (asset) => finiteOrZero(asset.annualIncome));
}

export function calculateAssetIncomeByCategory(assets: readonly Asset[]): CategoryMap<number> {
  return byCategoryWhereSet(assets, (asset) => finiteOrUndefined(asset.annualIncome));
}

export function calculateManualIncome(incomes: readonly Income[]): number {
  return sum(incomes, yearlyAmount);
}

export function calculateTotalIncome(assets: readonly Asset[], incomes: readonly Income[]): number {
  return calculateAssetIncome(assets) + calculateManualIncome(incomes);
}

export function calculateAssetExpenses(assets: readonly Asset[]): number {
  return sum(assets, (asset) => finiteOrZero(asset.annualExpense));
}

export function calculateAssetExpensesByCategory(assets: readonly Asset[]): CategoryMap<number> {
  return byCategoryWhereSet(assets, (asset) => finiteOrUndefined(asset.annualExpense));
}

export function calculateManualExpenses(expenses: readonly Expense[]): number {
  return sum(expenses, yearlyAmount);
}

export function calculateTotalExpenses(assets: readonly Asset[], expenses: readonly Expense[]): number {
  return calculateAssetExpenses(assets) + calculateManualExpenses(expenses);
}

export function calculateNetCashFlow(
  assets: readonly Asset[],
  incomes: readonly Income[],
  expenses: readonly Expense[],
): number {
  return calculateTotalIncome(assets, incomes) - calculateTotalExpenses(assets, expenses);
}

// ---- Converted into a target currency ----

/** Only assets with a positive income take part; negative ones are neither added nor counted. */
export function calculateAssetIncomeInCurrency(
  assets: readonly Asset[],
  target: CurrencyCode,
  rates: ExchangeRateMap,
): ConvertedTotal {
  const earning = assets.filter((asset) => (finiteOrUndefined(asset.annualIncome) ?? 0) > 0);
  return convertedTotal(earning, (asset) =>
    convertCurrency(finiteOrZero(asset.annualIncome), asset.currency, target, rates),
  );
}

export function calculateManualIncomeInCurrency(
  incomes: readonly Income[],
  target: CurrencyCode,
  rates: ExchangeRateMap,
): ConvertedTotal {
  return convertedTotal(incomes, (income) => yearlyAmountInCurrency(income, target, rates));
}

export function calculateTotalIncomeInCurrency(
  assets: readonly Asset[],
  incomes: readonly Income[],
  target: CurrencyCode,
  rates: ExchangeRateMap,
): ConvertedTotal {
  const fromAssets = calculateAssetIncomeInCurrency(assets, target, rates);
  const manual = calculateManualIncomeInCurrency(incomes, target, rates);
  return combineTotals(fromAssets, manual);
}

export function calculateIncomeByCategoryInCurrency(
  incomes: readonly Income[],
  target: CurrencyCode,
  rates: ExchangeRateMap,
): ConvertedCategoryTotals {
  return convertedByCategory(incomes, (income) => yearlyAmountInCurrency(income, target, rates));
}

export function calculateExpensesByCategoryInCurrency(
  expenses: readonly Expense[],
  target: CurrencyCode,
  rates: ExchangeRateMap,
): ConvertedCategoryTotals {
  return convertedByCategory(expenses, (expense) => yearlyAmountInCurrency(expense, target, rates));
}

export function calculateCharitableTotalInCurrency(
  expenses: readonly Expense[],
  target: CurrencyCode,
  rates: ExchangeRateMap,
): ConvertedTotal {
  const charitable = expenses.filter((expense) => expense.category === 'CHARITABLE');
  return convertedTotal(charitable, (expense) => yearlyAmountInCurrency(expense, target, rates));
}

export interface CharitablePercentageResult {
  /** 0 to 100, at most two decimals. */
  percentage: number;
  /** Yearly charitable expenses in the target currency. */
  total: number;
  complete: boolean;
  unconvertedCount: number;
}

function combineTotals(a: ConvertedTotal, b: ConvertedTotal): ConvertedTotal {
  const unconvertedCount = a.unconvertedCount + b.unconvertedCount;
  return { value: a.value + b.value, complete: a.complete && b.complete, unconvertedCount };
}

/**
 * The charitable expenses' share of income. Given the income as a
 * `ConvertedTotal`, an incomplete income makes the share incomplete too, so a
 * share over a partly converted income is never shown as complete.
 */
export function calculateCharitablePercentageInCurrency(
  expenses: readonly Expense[],
  totalIncome: number | ConvertedTotal,
  target: CurrencyCode,
  rates: ExchangeRateMap,
): CharitablePercentageResult {
  const charitable = calculateCharitableTotalInCurrency(expenses, target, rates);
  const income: ConvertedTotal =
    typeof totalIncome === 'number'
      ? { value: finiteOrZero(totalIncome), complete: true, unconvertedCount: 0 }
      : { ...totalIncome, value: finiteOrZero(totalIncome.value) };
  const { complete, unconvertedCount } = combineTotals(charitable, income);
  const total = charitable.value;
  if (income.value <= 0) return { percentage: 0, total, complete, unconvertedCount };
  const percentage = Math.round((total / income.value) * 10000) / 100;
  return { percentage: Math.min(100, Math.max(0, percentage)), total, complete, unconvertedCount };
}
