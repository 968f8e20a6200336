// What a record page hands to its bulk grid: edit mode with one starting row
// per stored record when there are any, otherwise create mode.

import type { ValidationResult } from '../domain';

/** A stored record as a grid row: keyed by its id, unchecked and unchanged. */
export type BulkStartingRow<T> = T & {
  rowId: string;
  entityId: string;
  validationErrors: ValidationResult[];
  isDirty: boolean;
};

export interface BulkRequest<T> {
  isEditMode: boolean;
  rows: BulkStartingRow<T>[];
}

export function bulkStartingRows<T extends { id: string }>(records: readonly T[]): BulkStartingRow<T>[] {
  return records.map((record) => ({
    ...record,
    rowId: record.id,
    entityId: record.id,
    validationErrors: [],
    isDirty: false,
  }));
}

export function bulkRequestOf<T extends { id: string }>(records: readonly T[]): BulkRequest<T> {
  return records.length === 0 ? { isEditMode: false, rows: [] } : { isEditMode: true, rows: bulkStartingRows(records) };
}
