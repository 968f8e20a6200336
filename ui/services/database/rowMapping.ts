// Records to rows and back. Encryption happens around this mapping: rows are
// built plain, then encrypted; rows are decrypted, then mapped. A NULL column
// reads back as an absent field; fields without a value stored read back as
// the record's default.

import type { Asset, Expense, Income, Liability, Portfolio } from '../../shared/domain';
import { dateOf, dateOrAbsent, isoText, optionalIsoText } from './dates';
import type { AssetRow, ExpenseRow, IncomeRow, LiabilityRow, PortfolioRow } from './rows';

type Nullable<T> = T | null | undefined;

function orNull<T>(value: Nullable<T>): T | null {
  return value === undefined ? null : value;
}

function flag(value: boolean | undefined): number {
  return value ? 1 : 0;
}

/** A present field only for a non-NULL column: `...optional('notes', row.notes)`. */
function optional<K extends string, V>(field: K, value: V | null | undefined): { [P in K]?: V } {
  return (value === null || value === undefined ? {} : { [field]: value }) as { [P in K]?: V };
}

/**
 * Sets an optional field only for a non-NULL column. The item mappings run
 * for every row of a list: they set a record's fields one by one, in the
 * order its type lists them, at a third of the cost of spreading `optional`s.
 */
function put<T extends object, K extends keyof T & string>(record: T, field: K, value: unknown): void {
  if (value !== null && value !== undefined) record[field] = value as T[K];
}

/** Amounts keep the type they arrive in: without a key an encrypted amount stays text. */
function amount(value: unknown): number {
  return value as number;
}

export function portfolioToRow(portfolio: Portfolio): PortfolioRow {
  const philanthropyUpdatedAt = portfolio.philanthropyUpdatedAt as Date | string | undefined;
  return {
    id: portfolio.id,
    name: portfolio.name,
    description: orNull(portfolio.description),
    currency: portfolio.baseCurrency,
    created_at: isoText(portfolio.createdAt, 'createdAt'),
    updated_at: isoText(portfolio.updatedAt, 'updatedAt'),
    philanthropy_percent: orNull(portfolio.philanthropyPercent),
    philanthropy_updated_at:
      typeof philanthropyUpdatedAt === 'string'
        ? philanthropyUpdatedAt
        : optionalIsoText(philanthropyUpdatedAt, 'philanthropyUpdatedAt'),
    owner_name: orNull(portfolio.ownerName),
    as_of_date: optionalIsoText(portfolio.asOfDate, 'asOfDate'),
    is_locked: flag(portfolio.isLocked),
    is_imported: flag(portfolio.isImported),
    imported_at: optionalIsoText(portfolio.importedAt, 'importedAt'),
    expires_at: optionalIsoText(portfolio.expiresAt, 'expiresAt'),
  };
}

export function rowToPortfolio(row: PortfolioRow): Portfolio {
  const createdAt = dateOf(row.created_at);
  return {
    id: row.id,
    name: row.name,
    ...optional('description', row.description),
    baseCurrency: row.currency as Portfolio['baseCurrency'],
    ...optional('ownerName', row.owner_name),
    isActive: true,
    isLocked: row.is_locked === 1,
    createdAt,
    updatedAt: dateOf(row.updated_at),
    asOfDate: dateOrAbsent(row.as_of_date) ?? createdAt,
    isImported: row.is_imported === 1,
    ...optional('importedAt', dateOrAbsent(row.imported_at)),
    ...optional('expiresAt', dateOrAbsent(row.expires_at)),
    ...optional('philanthropyPercent', row.philanthropy_percent),
    ...optional('philanthropyUpdatedAt', dateOrAbsent(row.philanthropy_updated_at)),
  };
}

export function assetToRow(asset: Asset): AssetRow {
  return {
    id: asset.id,
    portfolio_id: asset.portfolioId,
    description: asset.description,
    category: asset.category,
    asset_type: orNull(asset.assetType),
    liquidity: asset.liquidity,
    ownership_percentage: orNull(asset.ownershipPercentage),
    cost: orNull(asset.cost),
    associated_debt: orNull(asset.associatedDebt),
    annual_income: orNull(asset.annualIncome),
    annual_expense: orNull(asset.annualExpense),
    market_value: asset.marketValue ?? 0,
    equity_market_value: orNull(asset.equityMarketValue),
    currency: asset.currency,
    notes: orNull(asset.notes),
    created_at: isoText(asset.createdAt, 'createdAt'),
    updated_at: isoText(asset.updatedAt, 'updatedAt'),
    asset_type_description: orNull(asset.assetTypeDescription),
  };
}

export function rowToAsset(row: AssetRow): Asset {
  const asset = {
    id: row.id,
    portfolioId: row.portfolio_id,
    description: row.description,
    category: row.category as Asset['category'],
  } as Asset;
  put(asset, 'assetType', row.asset_type);
  put(asset, 'assetTypeDescription', row.asset_type_description);
  asset.displayOrder = 0;
  asset.liquidity = row.liquidity as Asset['liquidity'];
  put(asset, 'ownershipPercentage', row.ownership_percentage);
  put(asset, 'cost', row.cost);
  put(asset, 'associatedDebt', row.associated_debt);
  put(asset, 'annualIncome', row.annual_income);
  put(asset, 'annualExpense', row.annual_expense);
  asset.marketValue = amount(row.market_value);
  put(asset, 'equityMarketValue', row.equity_market_value);
  asset.currency = row.currency as Asset['currency'];
  put(asset, 'notes', row.notes);
  asset.createdAt = dateOf(row.created_at);
  asset.updatedAt = dateOf(row.updated_at);
  return asset;
}

export function liabilityToRow(liability: Liability): LiabilityRow {
  return {
    id: liability.id,
    portfolio_id: liability.portfolioId,
    description: liability.name,
    category: liability.category,
    original_balance: liability.originalBalance ?? 0,
    current_balance: liability.currentBalance,
    interest_rate: orNull(liability.interestRate),
    monthly_payment: orNull(liability.monthlyPayment),
    maturity_date: optionalIsoText(liability.maturityDate, 'maturityDate'),
    currency: liability.currency,
    notes: orNull(liability.notes),
    created_at: isoText(liability.createdAt, 'createdAt'),
    updated_at: isoText(liability.updatedAt, 'updatedAt'),
    details: orNull(liability.description),
    interest_type: orNull(liability.interestType),
    linked_asset_id: orNull(liability.linkedAssetId),
  };
}

export function rowToLiability(row: LiabilityRow): Liability {
  const liability = { id: row.id, portfolioId: row.portfolio_id, name: row.description } as Liability;
  put(liability, 'description', row.details);
  liability.category = row.category as Liability['category'];
  liability.currentBalance = amount(row.current_balance);
  liability.originalBalance = amount(row.original_balance);
  liability.currency = row.currency as Liability['currency'];
  put(liability, 'interestRate', row.interest_rate);
  liability.interestType = (row.interest_type ?? 'FIXED') as Liability['interestType'];
  put(liability, 'monthlyPayment', row.monthly_payment);
  put(liability, 'maturityDate', dateOrAbsent(row.maturity_date));
  put(liability, 'linkedAssetId', row.linked_asset_id);
  put(liability, 'notes', row.notes);
  liability.createdAt = dateOf(row.created_at);
  liability.updatedAt = dateOf(row.updated_at);
  return liability;
}

export function incomeToRow(income: Income): IncomeRow {
  return {
    id: income.id,
    portfolio_id: income.portfolioId,
    description: income.name,
    category: income.category,
    amount: income.amount,
    frequency: income.frequency,
    is_taxable: income.isTaxable === true ? 1 : 0,
    currency: income.currency,
    notes: orNull(income.notes),
    created_at: isoText(income.createdAt, 'createdAt'),
    updated_at: isoText(income.updatedAt, 'updatedAt'),
    details: orNull(income.description),
    tax_rate: orNull(income.taxRate),
    linked_asset_id: orNull(income.linkedAssetId),
    start_date: optionalIsoText(income.startDate, 'startDate'),
    end_date: optionalIsoText(income.endDate, 'endDate'),
  };
}

export function rowToIncome(row: IncomeRow): Income {
  const income = { id: row.id, portfolioId: row.portfolio_id, name: row.description } as Income;
  put(income, 'description', row.details);
  income.category = row.category as Income['category'];
  income.amount = amount(row.amount);
  income.currency = row.currency as Income['currency'];
  income.frequency = row.frequency as Income['frequency'];
  income.isTaxable = row.is_taxable === 1;
  put(income, 'taxRate', row.tax_rate);
  put(income, 'linkedAssetId', row.linked_asset_id);
  put(income, 'startDate', dateOrAbsent(row.start_date));
  put(income, 'endDate', dateOrAbsent(row.end_date));
  put(income, 'notes', row.notes);
  income.createdAt = dateOf(row.created_at);
  income.updatedAt = dateOf(row.updated_at);
  return income;
}

export function expenseToRow(expense: Expense): ExpenseRow {
  return {
    id: expense.id,
    portfolio_id: expense.portfolioId,
    description: expense.name,
    category: expense.category,
    amount: expense.amount,
    frequency: expense.frequency,
    is_discretionary: flag(expense.isDiscretionary),
    currency: expense.currency,
    notes: orNull(expense.notes),
    created_at: isoText(expense.createdAt, 'createdAt'),
    updated_at: isoText(expense.updatedAt, 'updatedAt'),
    details: orNull(expense.description),
    is_deductible: flag(expense.isDeductible),
    linked_liability_id: orNull(expense.linkedLiabilityId),
  };
}

export function rowToExpense(row: ExpenseRow): Expense {
  const expense = { id: row.id, portfolioId: row.portfolio_id, name: row.description } as Expense;
  put(expense, 'description', row.details);
  expense.category = row.category as Expense['category'];
  expense.amount = amount(row.amount);
  expense.currency = row.currency as Expense['currency'];
  expense.frequency = row.frequency as Expense['frequency'];
  expense.isDiscretionary = row.is_discretionary === 1;
  expense.isDeductible = row.is_deductible === 1;
  put(expense, 'linkedLiabilityId', row.linked_liability_id);
  put(expense, 'notes', row.notes);
  expense.createdAt = dateOf(row.created_at);
  expense.updatedAt = dateOf(row.updated_at);
  return expense;
}
