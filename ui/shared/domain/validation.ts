import type { Asset, CategoryFieldFlags } from './asset';
import { CategoryFieldMatrix } from './asset';
import type { CurrencyCode } from './currencies';
import { ValidationSeverity, type Expense, type Income, type Liability, type ValidationResult } from './records';
import { lookup } from './table';
import type { UnreadableValues } from './unreadable';

/** A row as a grid holds it: any field may be absent or null, text may be empty. */
export type RowDraft<T> = { [K in keyof T]?: T[K] | null };

const isUnread = (row: { unreadable?: UnreadableValues | null }, column: string): boolean =>
  row.unreadable?.[column] !== undefined;

// A number that is not finite counts as missing, like an empty cell.
function isMissing(value: unknown): boolean {
  return value === undefined || value === null || (typeof value === 'number' && !Number.isFinite(value));
}

function isMissingOrEmpty(value: unknown): boolean {
  return isMissing(value) || value === '';
}

function isBlank(value: unknown): boolean {
  return isMissing(value) || (typeof value === 'string' && value.trim() === '');
}

// Lengths count UTF-16 code units of the text as entered, not trimmed.
function isLongerThan(value: unknown, limit: number): boolean {
  return typeof value === 'string' && value.length > limit;
}

function presentNumber(value: unknown): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

function isNegative(value: unknown): boolean {
  const n = presentNumber(value);
  return n !== undefined && n < 0;
}

function isOutsidePercent(value: unknown): boolean {
  const n = presentNumber(value);
  return n !== undefined && (n < 0 || n > 100);
}

function error(field: string, message: string): ValidationResult {
  return { field, isValid: false, message, severity: ValidationSeverity.ERROR };
}

/** Collects findings in rule order; each rule adds at most one. */
class Findings {
  readonly list: ValidationResult[] = [];

  check(failed: boolean, field: string, message: string): this {
    if (failed) this.list.push(error(field, message));
    return this;
  }

  requiredText(value: unknown, field: string, label: string, limit: number): this {
    if (isBlank(value)) return this.check(true, field, `${label} is required`);
    return this.check(isLongerThan(value, limit), field, `${label} must be ${limit} characters or less`);
  }

  /** `unread`: the stored value could not be read; left as it is (NaN), the save keeps it. */
  requiredAmount(value: unknown, field: string, label: string, unread = false): this {
    if (unread && typeof value === 'number' && Number.isNaN(value)) return this;
    if (isMissing(value)) return this.check(true, field, `${label} is required`);
    return this.check(isNegative(value), field, `${label} cannot be negative`);
  }

  currencyNotice(currency: unknown, portfolioCurrency: CurrencyCode): ValidationResult[] {
    if (!isMissingOrEmpty(currency) && currency !== portfolioCurrency) {
      this.list.push({
        field: 'currency',
        isValid: true,
        message: `Currency ${String(currency)} will be converted to portfolio currency ${portfolioCurrency}`,
        severity: ValidationSeverity.WARNING,
      });
    }
    return this.list;
  }
}

export function validateAssetRow(row: RowDraft<Asset>, portfolioCurrency: CurrencyCode): ValidationResult[] {
  const findings = new Findings()
    .requiredText(row.description, 'description', 'Description', 200)
    .check(isMissingOrEmpty(row.category), 'category', 'Category is required')
    .check(isMissingOrEmpty(row.liquidity), 'liquidity', 'Liquidity is required')
    .requiredAmount(row.marketValue, 'marketValue', 'Market value', isUnread(row, 'market_value'))
    .check(isMissingOrEmpty(row.currency), 'currency', 'Currency is required');

  // Range rules only for the fields the row's category has; any value passes for the others.
  const flags: Readonly<CategoryFieldFlags> | undefined = lookup(CategoryFieldMatrix, row.category);
  if (flags) {
    findings
      .check(
        flags.ownershipPercentage && isOutsidePercent(row.ownershipPercentage),
        'ownershipPercentage',
        'Ownership percentage must be between 0 and 100',
      )
      .check(flags.cost && isNegative(row.cost), 'cost', 'Cost cannot be negative')
      .check(
        flags.associatedDebt && isNegative(row.associatedDebt),
        'associatedDebt',
        'Associated debt cannot be negative',
      )
      .check(flags.annualExpense && isNegative(row.annualExpense), 'annualExpense', 'Annual expense cannot be negative')
      .check(
        flags.equityMarketValue && isNegative(row.equityMarketValue),
        'equityMarketValue',
        'Equity market value cannot be negative',
      );
  }

  return findings
    .check(isLongerThan(row.notes, 5000), 'notes', 'Notes must be 5000 characters or less')
    .currencyNotice(row.currency, portfolioCurrency);
}

export function validateLiabilityRow(row: RowDraft<Liability>, portfolioCurrency: CurrencyCode): ValidationResult[] {
  return new Findings()
    .requiredText(row.name, 'name', 'Name', 200)
    .check(isMissingOrEmpty(row.category), 'category', 'Category is required')
    .requiredAmount(row.currentBalance, 'currentBalance', 'Current balance', isUnread(row, 'current_balance'))
    .check(isMissingOrEmpty(row.currency), 'currency', 'Currency is required')
    .check(isNegative(row.originalBalance), 'originalBalance', 'Original balance cannot be negative')
    .check(isOutsidePercent(row.interestRate), 'interestRate', 'Interest rate must be between 0 and 100')
    .check(isNegative(row.monthlyPayment), 'monthlyPayment', 'Monthly payment cannot be negative')
    .check(isLongerThan(row.description, 1000), 'description', 'Description must be 1000 characters or less')
    .check(isLongerThan(row.notes, 2000), 'notes', 'Notes must be 2000 characters or less')
    .currencyNotice(row.currency, portfolioCurrency);
}

interface PeriodicRow {
  name?: unknown;
  category?: unknown;
  amount?: unknown;
  currency?: unknown;
  frequency?: unknown;
  unreadable?: UnreadableValues | null;
}

// Rules 1 to 5, shared by incomes and expenses.
function periodicBasics(row: PeriodicRow): Findings {
  return new Findings()
    .requiredText(row.name, 'name', 'Name', 200)
    .check(isMissingOrEmpty(row.category), 'category', 'Category is required')
    .requiredAmount(row.amount, 'amount', 'Amount', isUnread(row, 'amount'))
    .check(isMissingOrEmpty(row.currency), 'currency', 'Currency is required')
    .check(isMissingOrEmpty(row.frequency), 'frequency', 'Frequency is required');
}

function timeOf(value: unknown): number | undefined {
  if (!(value instanceof Date) && typeof value !== 'string') return undefined;
  const time = new Date(value).getTime();
  return Number.isNaN(time) ? undefined : time;
}

/** An end date equal to the start date is fine. */
function endsBeforeStart(start: unknown, end: unknown): boolean {
  const from = timeOf(start);
  const to = timeOf(end);
  return from !== undefined && to !== undefined && from > to;
}

export function validateIncomeRow(row: RowDraft<Income>, portfolioCurrency: CurrencyCode): ValidationResult[] {
  return periodicBasics(row)
    .check(isOutsidePercent(row.taxRate), 'taxRate', 'Tax rate must be between 0 and 100')
    .check(endsBeforeStart(row.startDate, row.endDate), 'endDate', 'End date must be after start date')
    .check(isLongerThan(row.description, 1000), 'description', 'Description must be 1000 characters or less')
    .check(isLongerThan(row.notes, 2000), 'notes', 'Notes must be 2000 characters or less')
    .currencyNotice(row.currency, portfolioCurrency);
}

export function validateExpenseRow(row: RowDraft<Expense>, portfolioCurrency: CurrencyCode): ValidationResult[] {
  return periodicBasics(row)
    .check(isLongerThan(row.description, 1000), 'description', 'Description must be 1000 characters or less')
    .check(isLongerThan(row.notes, 2000), 'notes', 'Notes must be 2000 characters or less')
    .currencyNotice(row.currency, portfolioCurrency);
}

/** A row may be saved when no finding is an error; warnings only inform. */
export function isRowValid(findings: readonly ValidationResult[]): boolean {
  return findings.every((finding) => finding.severity !== 'error');
}
