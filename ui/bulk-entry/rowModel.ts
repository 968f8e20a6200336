// The rows of a bulk grid and every rule that changes them: dirtiness, touch,
// validation, copies, deletion marks, the toolbar figures and what a save sends.

import type { ExchangeRateMap } from '../shared/analytics';
import { ValidationSeverity, type AssetCategory, type CurrencyCode, type ValidationResult } from '../shared/domain';
import type { RowDraft } from '../shared/domain/validation';
import { converterToBase, totalInBase, type BulkSaveEntry } from '../shared/forms';

export type BulkEntryEntityType = 'ASSET' | 'LIABILITY' | 'INCOME' | 'EXPENSE';

export interface BulkEntrySession {
  sessionId: string;
  portfolioId: string;
  entityType: BulkEntryEntityType;
  assetCategory?: AssetCategory;
  startedAt: string;
  lastSavedAt?: string;
  isEditMode: boolean;
}

export interface RowBookkeeping {
  rowId: string;
  entityId?: string;
  validationErrors: ValidationResult[];
  isDirty: boolean;
  isTouched: boolean;
  isMarkedForDeletion?: boolean;
}

export type BulkEntryRow<T> = RowDraft<T> & RowBookkeeping;

const BOOKKEEPING_FIELDS: readonly string[] = [
  'rowId',
  'entityId',
  'validationErrors',
  'isDirty',
  'isTouched',
  'isMarkedForDeletion',
];

/** What sets one kind of record apart in the grid frame. */
export interface BulkEntryKind<T> {
  entityType: BulkEntryEntityType;
  nameField: keyof T & string;
  amountField: keyof T & string;
  validate: (row: RowDraft<T>, portfolioCurrency: CurrencyCode) => ValidationResult[];
}

export interface BulkEntrySummary {
  totalRows: number;
  errorRows: number;
  validRows: number;
  /** In the portfolio's base currency, over the rows that convert. */
  totalValue: number;
  /** Rows with an amount left out of `totalValue` for want of a rate. */
  unconvertedRows: number;
  deletedRows: number;
}

/** A new row of the grid: untouched, unchecked, holding only `fields`. */
export function blankRow<T>(fields: RowDraft<T>): BulkEntryRow<T> {
  return { rowId: crypto.randomUUID(), validationErrors: [], isDirty: false, isTouched: false, ...fields };
}

const field = <T>(row: BulkEntryRow<T>, key: string): unknown => (row as Record<string, unknown>)[key];

const hasErrors = (findings: readonly ValidationResult[]) =>
  findings.some((f) => f.severity === ValidationSeverity.ERROR);
const hasWarnings = (findings: readonly ValidationResult[]) =>
  findings.some((f) => f.severity === ValidationSeverity.WARNING);

export function isNamed<T>(row: BulkEntryRow<T>, kind: BulkEntryKind<T>): boolean {
  const name = field(row, kind.nameField);
  return typeof name === 'string' && name.trim() !== '';
}

/** Named and without error findings as stored at its last change. */
export function isSavable<T>(row: BulkEntryRow<T>, kind: BulkEntryKind<T>): boolean {
  return isNamed(row, kind) && !hasErrors(row.validationErrors);
}

export function rowClassOf<T>(row: BulkEntryRow<T>): string | undefined {
  const classes = [
    hasErrors(row.validationErrors) && 'bulk-entry-row-error',
    hasWarnings(row.validationErrors) && 'bulk-entry-row-warning',
    row.isDirty && 'bulk-entry-row-dirty',
    row.isMarkedForDeletion && 'bulk-entry-row-deleted',
  ].filter(Boolean);
  return classes.length > 0 ? classes.join(' ') : undefined;
}

/** Rows handed in for edit mode all take part in validation and the counts. */
export function touchStartingRows<T>(rows: readonly Omit<BulkEntryRow<T>, 'isTouched'>[]): BulkEntryRow<T>[] {
  return rows.map((row) => ({ ...row, isTouched: true }) as BulkEntryRow<T>);
}

function recordFields<T>(row: BulkEntryRow<T>): Record<string, unknown> {
  return Object.fromEntries(Object.entries(row).filter(([key]) => !BOOKKEEPING_FIELDS.includes(key)));
}

function sameValue(a: unknown, b: unknown): boolean {
  return a === b || JSON.stringify(a) === JSON.stringify(b);
}

function differs<T>(before: BulkEntryRow<T>, after: BulkEntryRow<T>): boolean {
  const a = recordFields(before);
  const b = recordFields(after);
  const keys = new Set([...Object.keys(a), ...Object.keys(b)]);
  return [...keys].some((key) => !sameValue(a[key], b[key]));
}

/** A committed change: each row is compared with the row that stood at its position before. */
export function applyCommittedChange<T>(
  previous: readonly BulkEntryRow<T>[],
  next: readonly BulkEntryRow<T>[],
  kind: BulkEntryKind<T>,
  portfolioCurrency: CurrencyCode,
): BulkEntryRow<T>[] {
  return next.map((row, index) => {
    const before = previous[index];
    const changed = before === undefined || differs(before, row);
    if (!changed) return before;
    const isDirty = true;
    const isTouched = true;
    return { ...row, isDirty, isTouched, validationErrors: kind.validate(row, portfolioCurrency) };
  });
}

export function copySelectedRows<T>(
  rows: readonly BulkEntryRow<T>[],
  selected: ReadonlySet<string>,
  kind: BulkEntryKind<T>,
  portfolioCurrency: CurrencyCode,
  newRowId: () => string = () => crypto.randomUUID(),
): BulkEntryRow<T>[] {
  return rows.flatMap((row) => {
    if (!selected.has(row.rowId)) return [row];
    const { entityId: _entityId, ...fields } = row;
    const copy = {
      ...fields,
      rowId: newRowId(),
      isDirty: true,
      isTouched: true,
      isMarkedForDeletion: false,
    } as BulkEntryRow<T>;
    return [row, { ...copy, validationErrors: kind.validate(copy, portfolioCurrency) }];
  });
}

export function markSelectedRows<T>(
  rows: readonly BulkEntryRow<T>[],
  selected: ReadonlySet<string>,
): BulkEntryRow<T>[] {
  return rows.map((row) => (selected.has(row.rowId) ? { ...row, isMarkedForDeletion: true, isDirty: true } : row));
}

/** Row counts, and the valid rows' amounts totalled in the base currency by the summary's rule. */
export function summarize<T>(
  rows: readonly BulkEntryRow<T>[],
  kind: BulkEntryKind<T>,
  portfolioCurrency: CurrencyCode,
  rates: ExchangeRateMap = {},
): BulkEntrySummary {
  let errorRows = 0;
  let validRows = 0;
  const counted: { amount: number; currency?: CurrencyCode }[] = [];
  for (const row of rows) {
    if (!row.isTouched) continue;
    if (hasErrors(kind.validate(row, portfolioCurrency))) {
      errorRows += 1;
      continue;
    }
    if (isNamed(row, kind)) validRows += 1;
    const amount = field(row, kind.amountField);
    const currency = field(row, 'currency');
    if (typeof amount === 'number' && Number.isFinite(amount)) {
      counted.push({
        amount,
        ...(typeof currency === 'string' && currency ? { currency: currency as CurrencyCode } : {}),
      });
    }
  }
  const inBase = totalInBase(counted, (item) => item.amount, converterToBase(portfolioCurrency, rates));
  const deletedRows = rows.filter((row) => row.isMarkedForDeletion).length;
  return {
    totalRows: rows.length,
    errorRows,
    validRows,
    totalValue: inBase.total,
    unconvertedRows: inBase.leftOut,
    deletedRows,
  };
}

export const dirtyCount = <T>(rows: readonly BulkEntryRow<T>[]) => rows.filter((row) => row.isDirty).length;

// Loaded rows still carry the stored record's own keys; a copy must not take
// them along, or saving it would overwrite the record it was copied from.
const STORED_FIELDS: readonly string[] = ['id', 'createdAt', 'updatedAt'];

/** A row as the record the page stores: bookkeeping and stored keys dropped. */
function toRecord<T>(row: BulkEntryRow<T>): BulkSaveEntry<T> {
  const fields = Object.entries(recordFields(row)).filter(([key]) => !STORED_FIELDS.includes(key));
  return Object.fromEntries(fields) as BulkSaveEntry<T>;
}

/** One record operation of a save and the row it comes from. */
export interface PlannedEntry<T> {
  rowId: string;
  entry: BulkSaveEntry<T>;
}

export function createModeEntries<T>(rows: readonly BulkEntryRow<T>[], kind: BulkEntryKind<T>): PlannedEntry<T>[] {
  return rows.filter((row) => isSavable(row, kind)).map((row) => ({ rowId: row.rowId, entry: toRecord(row) }));
}

export function editModeEntries<T>(rows: readonly BulkEntryRow<T>[], kind: BulkEntryKind<T>): PlannedEntry<T>[] {
  return rows.flatMap((row): PlannedEntry<T>[] => {
    if (!row.isDirty) return [];
    if (row.isMarkedForDeletion) {
      return row.entityId ? [{ rowId: row.rowId, entry: { id: row.entityId, isMarkedForDeletion: true } }] : [];
    }
    if (!isSavable(row, kind)) return [];
    const record = toRecord(row) as Record<string, unknown>;
    const entry = (row.entityId ? { ...record, id: row.entityId } : record) as BulkSaveEntry<T>;
    return [{ rowId: row.rowId, entry }];
  });
}

/** Dirty rows that stay behind unsent because of their errors. */
export function hasUnsendableEdits<T>(rows: readonly BulkEntryRow<T>[], kind: BulkEntryKind<T>): boolean {
  return rows.some((row) => row.isDirty && !row.isMarkedForDeletion && !isSavable(row, kind));
}

const isUpdate = <T>(entry: BulkSaveEntry<T>) =>
  !('isMarkedForDeletion' in entry) && typeof (entry as { id?: unknown }).id === 'string';

/**
 * After a save that partly failed: the rows whose record was created or
 * deleted by it leave the grid, so that saving again stores nothing twice.
 * Updated rows stay; sending their update again is harmless.
 */
export function withoutStoredRows<T>(
  rows: readonly BulkEntryRow<T>[],
  plan: readonly PlannedEntry<T>[],
  carriedOut: readonly boolean[],
): BulkEntryRow<T>[] {
  const stored = new Set(
    plan.filter(({ entry }, index) => carriedOut[index] === true && !isUpdate(entry)).map(({ rowId }) => rowId),
  );
  return stored.size === 0 ? [...rows] : rows.filter((row) => !stored.has(row.rowId));
}

const DECIMAL_START = /^-?(\d+\.?\d*|\.\d+)/;

function leadingNumber(text: string): number | null {
  if (text === '' || text === '-') return null;
  const match = DECIMAL_START.exec(text);
  return match ? Number(match[0]) : null;
}

export function parsePercentage(text: string): number | null {
  const value = leadingNumber(text.replace(/[%\s]/g, ''));
  return value === null ? null : Math.min(100, Math.max(0, value));
}
