// Where the page hands one category to the asset bulk grid: the starting rows
// of edit mode and the grid's properties; the grid shows in the full-window box.

import { BulkEntryBox } from '../../bulk-entry/BulkEntryEditor';
import { BulkAssetEntry } from '../../bulk-entry/BulkAssetEntry';
import type { ExchangeRateMap } from '../../shared/analytics';
import type { Asset, AssetCategory, CurrencyCode } from '../../shared/domain';
import { bulkStartingRows, type BulkSaveEntry, type BulkSaveResult, type BulkStartingRow } from '../../shared/forms';

/** An existing asset as a grid row: keyed by its id, unchecked and unchanged. */
export type AssetStartingRow = BulkStartingRow<Asset>;

export interface AssetBulkRequest {
  category: AssetCategory;
  isEditMode: boolean;
  rows: AssetStartingRow[];
}

export function bulkRequestFor(category: AssetCategory, categoryAssets: readonly Asset[]): AssetBulkRequest {
  if (categoryAssets.length === 0) return { category, isEditMode: false, rows: [] };
  return { category, isEditMode: true, rows: bulkStartingRows(categoryAssets) };
}

export interface AssetBulkEditorProps {
  request: AssetBulkRequest;
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  rates: ExchangeRateMap;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Asset>[]) => Promise<BulkSaveResult>;
}

export function AssetBulkEditor({ request, ...props }: AssetBulkEditorProps) {
  return (
    <BulkEntryBox>
      <BulkAssetEntry
        {...props}
        category={request.category}
        isEditMode={request.isEditMode}
        existingAssets={request.rows}
      />
    </BulkEntryBox>
  );
}
