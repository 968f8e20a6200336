// The assets page: the current portfolio's assets by category, with totals in
// the base currency, and the add, edit, delete and bulk entry points.

import { useCallback, useEffect, useMemo, useState } from 'react';

import type { Asset, AssetCategory } from '../../shared/domain';
import {
  DeleteConfirmDialog,
  EmptyState,
  deleteFailureText,
  runBulkSave,
  usePageCurrency,
  type BulkSaveEntry,
  type BulkSaveResult,
  unreadableText,
} from '../../shared/forms';
import { formatWholeMoney } from '../../shared/format';
import { Icon } from '../../shared/icons';
import { logger } from '../../shared/logger';
import { rehearseWhenIdle } from '../../shared/rehearsal';
import { getStore, useAssets, useCurrentPortfolio, usePortfolioStore } from '../../shared/store';
import { AssetBulkEditor, bulkRequestFor, type AssetBulkRequest } from './AssetBulkEditor';
import { AssetCategoryCard } from './AssetCategoryCard';
import { AssetModal } from './AssetModal';
import { countOf } from '../../shared/format';
import { assetOverviewOf } from './assetOverview';

import './Assets.css';

/** At most one of the page's views is open at a time. */
type PageView =
  | { kind: 'list' }
  | { kind: 'create'; category: AssetCategory }
  | { kind: 'edit'; asset: Asset }
  | { kind: 'delete'; asset: Asset; failure?: string }
  | { kind: 'bulk'; request: AssetBulkRequest };

const LIST: PageView = { kind: 'list' };

const ignore = () => undefined;

let dialogRehearsed = false;

/** The add dialog made once, hidden, while the page is idle, so that the first "+ Add" finds its code warm. */
function rehearseAddDialog(): void {
  if (dialogRehearsed) return;
  dialogRehearsed = true;
  rehearseWhenIdle(() => {
    const portfolio = getStore().getState().currentPortfolio;
    return portfolio && <AssetModal isOpen portfolioId={portfolio.id} defaultCategory="CASH" onClose={ignore} />;
  });
}

function deletionImpact(asset: Asset): string | undefined {
  const debt = asset.associatedDebt ?? 0;
  if (debt <= 0) return undefined;
  const amount = formatWholeMoney(debt, asset.currency);
  return `This asset has ${amount} in associated debt that will also be removed from calculations.`;
}

export function Assets() {
  const { assets, deleteAsset } = useAssets();
  const saveAssetBatch = usePortfolioStore((state) => state.saveAssetBatch);
  const currentPortfolio = useCurrentPortfolio();
  const { baseCurrency, rates } = usePageCurrency();
  const [view, setView] = useState<PageView>(LIST);
  const [expanded, setExpanded] = useState<ReadonlySet<AssetCategory>>(() => new Set());
  const portfolioId = currentPortfolio?.id;

  const overview = useMemo(() => assetOverviewOf(assets, baseCurrency, rates), [assets, baseCurrency, rates]);
  useEffect(rehearseAddDialog, []);

  const close = useCallback(() => setView(LIST), []);
  const openCreate = useCallback((category: AssetCategory) => setView({ kind: 'create', category }), []);
  const openEdit = useCallback((asset: Asset) => setView({ kind: 'edit', asset }), []);
  const openDelete = useCallback((asset: Asset) => setView({ kind: 'delete', asset }), []);
  const toggle = useCallback((category: AssetCategory) => {
    setExpanded((current) => {
      const next = new Set(current);
      if (!next.delete(category)) next.add(category);
      return next;
    });
  }, []);
  const openBulk = useCallback(
    (category: AssetCategory) => {
      const group = overview.groups.find((candidate) => candidate.category === category);
      setView({ kind: 'bulk', request: bulkRequestFor(category, group?.assets ?? []) });
    },
    [overview],
  );

  const bulkIsEditMode = view.kind === 'bulk' && view.request.isEditMode;
  const handleBulkSave = useCallback(
    (entries: BulkSaveEntry<Asset>[]): Promise<BulkSaveResult> =>
      runBulkSave<Asset>({
        entries,
        isEditMode: bulkIsEditMode,
        portfolioId,
        actions: { saveBatch: saveAssetBatch },
        pluralNoun: 'assets',
      }),
    [bulkIsEditMode, portfolioId, saveAssetBatch],
  );

  const pending = view.kind === 'delete' ? view.asset : null;
  const confirmDelete = useCallback(async () => {
    if (!pending) return;
    try {
      await deleteAsset(pending.id);
      setView(LIST);
    } catch (failure) {
      // The confirmation stays open with the store's message, to try again or cancel.
      logger.error('[Assets] Delete failed:', failure);
      const message = deleteFailureText(failure, 'asset');
      setView((current) =>
        current.kind === 'delete' && current.asset === pending ? { ...current, failure: message } : current,
      );
    }
  }, [pending, deleteAsset]);

  const header = (
    <div className="page-header">
      <h1 className="page-title">Assets</h1>
      <p className="page-subtitle">Manage your portfolio holdings</p>
    </div>
  );

  const dialogs = (
    <>
      {currentPortfolio && (
        <>
          <AssetModal
            isOpen={view.kind === 'create'}
            portfolioId={currentPortfolio.id}
            defaultCategory={view.kind === 'create' ? view.category : undefined}
            onClose={close}
          />
          <AssetModal
            isOpen={view.kind === 'edit'}
            portfolioId={currentPortfolio.id}
            asset={view.kind === 'edit' ? view.asset : undefined}
            onClose={close}
          />
        </>
      )}
      <DeleteConfirmDialog
        isOpen={pending !== null}
        itemName={pending?.description ?? ''}
        itemType="asset"
        impactDescription={pending ? deletionImpact(pending) : undefined}
        errorMessage={view.kind === 'delete' ? view.failure : undefined}
        onCancel={close}
        onConfirm={() => void confirmDelete()}
      />
      {view.kind === 'bulk' && portfolioId && (
        <AssetBulkEditor
          request={view.request}
          portfolioId={portfolioId}
          portfolioCurrency={baseCurrency}
          rates={rates}
          onClose={close}
          onSave={handleBulkSave}
        />
      )}
    </>
  );

  if (assets.length === 0) {
    return (
      <div className="assets-page">
        {header}
        <EmptyState
          icon={<Icon name="briefcase" size={80} color="var(--color-text-muted)" />}
          title="No Assets Yet"
          description="Start building your portfolio by adding your first asset. Track stocks, real estate, private equity, and more."
          actionLabel="Add First Asset"
          onAction={() => openCreate('CASH')}
        />
        {dialogs}
      </div>
    );
  }

  return (
    <div className="assets-page">
      {header}
      <div className="card card-accent assets-total">
        <div className="assets-total-label">Total Assets</div>
        <div className="assets-total-value">{formatWholeMoney(overview.total, baseCurrency)}</div>
        {overview.unconverted > 0 && (
          <div className="assets-total-unconverted">
            ⚠ {countOf(overview.unconverted, 'asset', 'assets')} not included (exchange rates unavailable)
          </div>
        )}
        {overview.unreadable > 0 && (
          <div className="assets-total-unconverted">{unreadableText(overview.unreadable)}</div>
        )}
      </div>
      {overview.groups.map((group) => (
        <AssetCategoryCard
          key={group.category}
          group={group}
          baseCurrency={baseCurrency}
          isExpanded={expanded.has(group.category)}
          onToggle={toggle}
          onAdd={openCreate}
          onBulkEdit={openBulk}
          onEdit={openEdit}
          onDelete={openDelete}
        />
      ))}
      {dialogs}
    </div>
  );
}
