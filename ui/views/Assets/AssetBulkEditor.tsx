// Where the page hands one category to the asset bulk grid: the starting rows
// of edit mode and the grid's properties. The grid itself is not part of this
// build yet, so nothing is shown while the page holds a bulk request.

import type { Asset, AssetCategory, CurrencyCode, ValidationResult } from '../../shared/domain';
import type { BulkSaveEntry, BulkSaveResult } from '../../shared/forms';

/** An existing asset as a grid row: keyed by its id, unchecked and unchanged. */
export type AssetStartingRow = Asset & {
  rowId: string;
  entityId: string;
  validationErrors: ValidationResult[];
  isDirty: boolean;
};

export interface AssetBulkRequest {
  category: AssetCategory;
  isEditMode: boolean;
  rows: AssetStartingRow[];
}

export function bulkRequestFor(category: AssetCategory, categoryAssets: readonly Asset[]): AssetBulkRequest {
  if (categoryAssets.length === 0) return { category, isEditMode: false, rows: [] };
  const rows = categoryAssets.map((asset) => ({
    ...asset,
    rowId: asset.id,
    entityId: asset.id,
    validationErrors: [],
    isDirty: false,
  }));
  return { category, isEditMode: true, rows };
}

export interface AssetBulkEditorProps {
  request: AssetBulkRequest;
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Asset>[]) => Promise<BulkSaveResult>;
}

export function AssetBulkEditor(_props: AssetBulkEditorProps) {
  return null;
}
