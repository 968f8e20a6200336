// One asset category on the assets page: its totals and buttons, and, when
// expanded, one card per asset.

import { memo, type MouseEvent } from 'react';

import { calculateAssetUnrealizedGain, readableAssetValue } from '../../shared/analytics';
import { getAssetCategoryLabel, type Asset, type AssetCategory, type CurrencyCode } from '../../shared/domain';
import { countOf, formatRecordMoney, formatWholeMoney, recordText } from '../../shared/format';
import { VirtualList } from '../../shared/lists';
import { notesPreview, type CategoryGroup } from './assetOverview';

// Buttons on a clickable card act alone, without the card's own click.
const stopThen = (action: () => void) => (event: MouseEvent) => {
  event.stopPropagation();
  action();
};

const money = (value: number, currency: CurrencyCode) => formatWholeMoney(value, currency);

const assetKey = (asset: Asset) => asset.id;

/** An asset card's height before it is drawn: three lines of text in a card and its margin. */
const ASSET_CARD_HEIGHT = 140;

function Gain({ gain, currency }: { gain: number; currency: CurrencyCode }) {
  const positive = gain >= 0;
  return (
    <div className={positive ? 'asset-gain asset-gain--positive' : 'asset-gain asset-gain--negative'}>
      {positive ? '+' : ''}
      {money(gain, currency)} gain
    </div>
  );
}

interface AssetCardProps {
  asset: Asset;
  onEdit: (asset: Asset) => void;
  onDelete: (asset: Asset) => void;
}

function AssetCard({ asset, onEdit, onDelete }: AssetCardProps) {
  const gain = calculateAssetUnrealizedGain(asset);
  const debt = asset.associatedDebt ?? 0;
  const description = recordText(asset, 'description', asset.description);
  const counted = readableAssetValue(asset);
  return (
    <div className="card asset-card" onClick={() => onEdit(asset)}>
      {/* The keyboard's way to the edit dialog: its click reaches the card. */}
      <button type="button" className="card-open-button asset-card-main" data-record-id={asset.id}>
        <span className="asset-card-name" title={description}>
          {description}
        </span>
        <span className="asset-card-kind">
          {getAssetCategoryLabel(asset.category)}
          {asset.assetType ? ` • ${asset.assetType}` : ''}
        </span>
        {asset.notes && (
          <span className="asset-card-notes">{notesPreview(recordText(asset, 'notes', asset.notes))}</span>
        )}
      </button>
      <div className="asset-card-figures">
        <div className="asset-card-value">{formatRecordMoney(counted ?? NaN, asset.currency)}</div>
        {(debt > 0 || Number.isNaN(debt)) && (
          <div className="asset-card-debt">Debt: {formatRecordMoney(debt, asset.currency)}</div>
        )}
        {gain !== undefined && <Gain gain={gain} currency={asset.currency} />}
        <button
          type="button"
          className="card-delete-button asset-delete-button"
          title="Delete asset"
          onClick={stopThen(() => onDelete(asset))}
        >
          Delete
        </button>
      </div>
    </div>
  );
}

export interface AssetCategoryCardProps {
  group: CategoryGroup;
  baseCurrency: CurrencyCode;
  isExpanded: boolean;
  onToggle: (category: AssetCategory) => void;
  onAdd: (category: AssetCategory) => void;
  onBulkEdit: (category: AssetCategory) => void;
  onEdit: (asset: Asset) => void;
  onDelete: (asset: Asset) => void;
}

// Drawn again only when its own props change: opening a dialog redraws the
// page, and a category of 14,000 assets names them all in the heading.
export const AssetCategoryCard = memo(function AssetCategoryCard({
  group,
  baseCurrency,
  isExpanded,
  onToggle,
  onAdd,
  onBulkEdit,
  onEdit,
  onDelete,
}: AssetCategoryCardProps) {
  const { category, assets, total, unconverted, unreadable, gain } = group;
  const hasAssets = assets.length > 0;
  const Heading = hasAssets ? 'button' : 'div';
  const toggle = () => {
    if (hasAssets) onToggle(category);
  };
  return (
    <section className="asset-category" data-category={category}>
      <div
        className={hasAssets ? 'card asset-category-card asset-category-card--expandable' : 'card asset-category-card'}
        onClick={toggle}
      >
        {/* A category with assets opens and closes from the keyboard too; its click reaches the card. */}
        <Heading
          className="card-open-button asset-category-heading"
          {...(hasAssets
            ? { type: 'button', 'aria-expanded': isExpanded, 'data-record-ids': assets.map((a) => a.id).join(' ') }
            : {})}
        >
          <span className="asset-category-label">
            {hasAssets && <span className="asset-category-arrow">{isExpanded ? '▼' : '▶'}</span>}
            {getAssetCategoryLabel(category)}
          </span>
          <span className={hasAssets ? 'asset-category-count' : 'asset-category-count asset-muted'}>
            {hasAssets ? countOf(assets.length, 'asset', 'assets') : 'No assets added'}
          </span>
        </Heading>
        <div className="asset-category-side">
          <div className="asset-category-figures">
            <div className={hasAssets ? 'asset-category-total' : 'asset-category-total asset-muted'}>
              {money(total, baseCurrency)}
            </div>
            {unconverted > 0 && <div className="asset-category-unconverted">⚠ {unconverted} not converted</div>}
            {unreadable > 0 && <div className="asset-category-unconverted">⚠ {unreadable} could not be read</div>}
            {gain !== undefined && <Gain gain={gain} currency={baseCurrency} />}
          </div>
          <button
            type="button"
            className="btn btn-secondary"
            title={hasAssets ? 'Edit multiple assets at once' : 'Add multiple assets at once'}
            onClick={stopThen(() => onBulkEdit(category))}
          >
            Bulk Edit
          </button>
          <button type="button" className="btn btn-primary" onClick={stopThen(() => onAdd(category))}>
            + Add
          </button>
        </div>
      </div>
      {isExpanded && hasAssets && (
        <VirtualList
          className="asset-category-list"
          items={assets}
          itemKey={assetKey}
          estimatedHeight={ASSET_CARD_HEIGHT}
          renderItem={(asset) => <AssetCard asset={asset} onEdit={onEdit} onDelete={onDelete} />}
        />
      )}
    </section>
  );
});
