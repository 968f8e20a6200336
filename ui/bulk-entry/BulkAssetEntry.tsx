// The bulk grid for the assets of one category, with its notices.

import { useMemo } from 'react';
import {
  AssetTypeOptions,
  AssetSchema,
  CategoryFieldMatrix,
  cutToLimit,
  DefaultLiquidityByCategory,
  getAssetCategoryLabel,
  validateAssetRow,
  type Asset,
  type AssetCategory,
  type CurrencyCode,
} from '../shared/domain';
import type { ExchangeRateMap } from '../shared/analytics';
import type { BulkSaveEntry, BulkSaveResult } from '../shared/forms';
import { getSupportedCurrencies } from '../shared/format';
import { useToast } from '../shared/notice/notices';
import { BulkEntryEditor, type BulkEntryNotices } from './BulkEntryEditor';
import {
  amountColumn,
  codeOptions,
  createDropdownColumn,
  labelledOptions,
  leadingColumns,
  percentColumn,
  textColumn,
  type BulkColumn,
} from './cells';
import { blankRow, touchStartingRows, type BulkEntryKind, type BulkEntryRow } from './rowModel';

const ASSET_KIND: BulkEntryKind<Asset> = {
  entityType: 'ASSET',
  nameField: 'description',
  amountField: 'marketValue',
  validate: validateAssetRow,
};

const CUSTOM_TYPE_LIMIT = AssetSchema.shape.assetTypeDescription.unwrap().maxLength ?? Number.POSITIVE_INFINITY;

/** The custom type has no row check of its own: it is cut to its limit as it is saved. */
const withCustomTypeCut = (entry: BulkSaveEntry<Asset>): BulkSaveEntry<Asset> =>
  'assetTypeDescription' in entry && typeof entry.assetTypeDescription === 'string'
    ? { ...entry, assetTypeDescription: cutToLimit(entry.assetTypeDescription, CUSTOM_TYPE_LIMIT) }
    : entry;

export function createEmptyAssetRow(category: AssetCategory, currency: CurrencyCode): BulkEntryRow<Asset> {
  return blankRow<Asset>({
    description: '',
    category,
    liquidity: DefaultLiquidityByCategory[category],
    marketValue: 0,
    currency,
  });
}

export function assetColumns(category: AssetCategory): BulkColumn<Asset>[] {
  const flags = CategoryFieldMatrix[category];
  const types = AssetTypeOptions[category] ?? [];
  const optional: [boolean, BulkColumn<Asset>][] = [
    [flags.ownershipPercentage, percentColumn('ownershipPercentage', 'Ownership %', 120)],
    [flags.cost, amountColumn('cost', 'Cost', 130)],
    [flags.associatedDebt, amountColumn('associatedDebt', 'Associated Debt', 150)],
    [flags.annualIncome, amountColumn('annualIncome', 'Annual Income', 140)],
    [flags.annualExpense, amountColumn('annualExpense', 'Annual Expense', 140)],
    [flags.equityMarketValue, amountColumn('equityMarketValue', 'Equity Market Value', 170)],
  ];
  const customType = textColumn<Asset>(
    'assetTypeDescription',
    `Custom Asset Type (${getAssetCategoryLabel(category)})`,
    180,
    ({ row }) =>
      row.assetType === 'Other' ? (row.assetTypeDescription ?? '') : <span className="bulk-entry-cell-blank">—</span>,
  );
  return [
    ...leadingColumns<Asset>(),
    textColumn('description', 'Description *', 200),
    ...(types.length > 0
      ? [createDropdownColumn<Asset>('assetType', 'Asset Type', codeOptions(types), { width: 150, allowEmpty: true })]
      : []),
    ...(types.includes('Other') ? [customType] : []),
    createDropdownColumn<Asset>(
      'liquidity',
      'Liquidity *',
      labelledOptions([
        ['LIQUID', 'Liquid'],
        ['ILLIQUID', 'Illiquid'],
      ]),
      { width: 120 },
    ),
    amountColumn('marketValue', 'Market Value *', 150),
    createDropdownColumn<Asset>('currency', 'Currency *', codeOptions(getSupportedCurrencies()), { width: 100 }),
    ...optional.filter(([shown]) => shown).map(([, column]) => column),
    textColumn('notes', 'Notes', 200),
  ];
}

export interface BulkAssetEntryProps {
  portfolioId: string;
  category: AssetCategory;
  portfolioCurrency: CurrencyCode;
  rates?: ExchangeRateMap;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Asset>[]) => Promise<BulkSaveResult>;
  isEditMode?: boolean;
  existingAssets?: readonly Omit<BulkEntryRow<Asset>, 'isTouched'>[];
}

function useAssetNotices(): BulkEntryNotices {
  const toast = useToast();
  return useMemo(
    () => ({
      marked: (n) => toast.info(`Marked ${n} row(s) for deletion. Click Save to apply.`),
      copied: (n) => toast.info(`Copied ${n} row(s).`),
      nothingToSave: () => toast.info('No changes to save.'),
      saved: (n, isEditMode) =>
        toast.success(isEditMode ? `Saved ${n} asset(s) successfully` : `Created ${n} asset(s) successfully`),
      refused: (error) => toast.error(`Save failed: ${error ?? ''}`),
      failed: () => toast.error('Failed to save assets. Please try again.'),
    }),
    [toast],
  );
}

export function BulkAssetEntry({ existingAssets = [], isEditMode = false, ...props }: BulkAssetEntryProps) {
  const { category, portfolioCurrency } = props;
  const columns = useMemo(() => assetColumns(category), [category]);
  const startingRows = useMemo(() => touchStartingRows(existingAssets), [existingAssets]);
  const notices = useAssetNotices();
  return (
    <BulkEntryEditor<Asset>
      {...props}
      onSave={(entries) => props.onSave(entries.map(withCustomTypeCut))}
      kind={ASSET_KIND}
      title={`Bulk Asset Entry - ${getAssetCategoryLabel(category)}`}
      columns={columns}
      assetCategory={category}
      isEditMode={isEditMode}
      startingRows={startingRows}
      newRow={() => createEmptyAssetRow(category, portfolioCurrency)}
      failureLogText="Failed to save assets:"
      notices={notices}
    />
  );
}
