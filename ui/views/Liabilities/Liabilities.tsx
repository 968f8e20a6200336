// The liabilities page: the manual liabilities by category, the debt recorded
// on assets, and the add, edit, delete and bulk entry points. Its totals are
// the summary's, in the base currency.

import { useCallback, useMemo, useState } from 'react';

import { getLiabilityCategoryLabel, type Liability } from '../../shared/domain';
import {
  ClosingTotal,
  DeleteConfirmDialog,
  EmptyState,
  RecordCard,
  RecordPageHeader,
  RecordTotalCard,
  RollupLine,
  bulkRequestOf,
  runBulkSave,
  type BulkRequest,
  type BulkSaveEntry,
  type BulkSaveResult,
} from '../../shared/forms';
import { formatCurrency } from '../../shared/format';
import { Icon } from '../../shared/icons';
import { logger } from '../../shared/logger';
import { useLiabilities, usePortfolioStore, usePortfolios, useSummary } from '../../shared/store';
import { LiabilityBulkEditor } from './LiabilityBulkEditor';
import { LiabilityModal } from './LiabilityModal';
import { buildLiabilityOverview, liabilityTerms } from './liabilityOverview';

/** At most one of the page's views is open at a time. */
type PageView =
  | { kind: 'list' }
  | { kind: 'create' }
  | { kind: 'edit'; liability: Liability }
  | { kind: 'delete'; liability: Liability }
  | { kind: 'bulk'; request: BulkRequest<Liability> };

const LIST: PageView = { kind: 'list' };

export function Liabilities() {
  const { liabilities, updateLiability, deleteLiability } = useLiabilities();
  const addLiabilities = usePortfolioStore((state) => state.addLiabilities);
  const { currentPortfolio } = usePortfolios();
  const { computedSummary } = useSummary();
  const [view, setView] = useState<PageView>(LIST);
  const baseCurrency = currentPortfolio?.baseCurrency ?? 'USD';
  const portfolioId = currentPortfolio?.id;
  const money = (value: number, currency = baseCurrency) => formatCurrency(value, currency, { decimals: 0 });

  const rates = usePortfolioStore((state) => state.exchangeRates);
  const overview = useMemo(
    () => buildLiabilityOverview(liabilities, computedSummary, baseCurrency, rates),
    [liabilities, computedSummary, baseCurrency, rates],
  );

  const close = useCallback(() => setView(LIST), []);
  const openCreate = useCallback(() => setView({ kind: 'create' }), []);

  const bulkIsEditMode = view.kind === 'bulk' && view.request.isEditMode;
  const handleBulkSave = useCallback(
    (entries: BulkSaveEntry<Liability>[]): Promise<BulkSaveResult> =>
      runBulkSave<Liability>({
        entries,
        isEditMode: bulkIsEditMode,
        portfolioId,
        actions: { addMany: addLiabilities, update: updateLiability, remove: deleteLiability },
        pluralNoun: 'liabilities',
      }),
    [bulkIsEditMode, portfolioId, addLiabilities, updateLiability, deleteLiability],
  );

  const pending = view.kind === 'delete' ? view.liability : null;
  const confirmDelete = useCallback(async () => {
    if (!pending) return;
    try {
      await deleteLiability(pending.id);
      setView(LIST);
    } catch (failure) {
      // The confirmation stays open so that the user can try again or cancel.
      logger.error('[Liabilities] Delete failed:', failure);
    }
  }, [pending, deleteLiability]);

  const addDialog = currentPortfolio && (
    <LiabilityModal isOpen={view.kind === 'create'} portfolioId={currentPortfolio.id} onClose={close} />
  );

  const hasLiabilities = liabilities.length > 0;
  const actions = (
    <>
      <button
        type="button"
        className="btn btn-secondary"
        title={hasLiabilities ? 'Edit multiple liabilities at once' : 'Add multiple liabilities at once'}
        onClick={() => setView({ kind: 'bulk', request: bulkRequestOf(liabilities) })}
      >
        Bulk Edit
      </button>
      <button type="button" className="btn btn-primary" onClick={openCreate}>
        + Add Liability
      </button>
    </>
  );

  const emptyState = (
    <EmptyState
      icon={<Icon name="card" size={80} color="var(--color-text-muted)" />}
      title="No Liabilities Yet"
      description="Add your first liability to track mortgages, loans, credit cards, and other debts. Debt from assets (like Real Estate or Private Equity) will also appear here automatically."
      actionLabel="Add First Liability"
      onAction={openCreate}
    />
  );

  const list = (
    <>
      <RecordTotalCard label="Total Liabilities" value={money(overview.total)} tone="negative" />
      {overview.assetDebt > 0 && (
        <RollupLine
          label="Total Asset Debt"
          value={money(overview.assetDebt)}
          title="This total is automatically calculated from all asset debts"
        />
      )}
      {!hasLiabilities && (
        <p className="record-hint">
          Add manual liabilities to track mortgages, loans, credit cards, and other debts not associated with specific
          assets.
        </p>
      )}
      {overview.groups.map((group) => (
        <section key={group.category} className="record-group" data-category={group.category}>
          <h2 className="record-group-heading">
            {getLiabilityCategoryLabel(group.category)} ({group.liabilities.length})
          </h2>
          {group.liabilities.map((liability) => (
            <RecordCard
              key={liability.id}
              name={liability.name}
              detail={liabilityTerms(liability)}
              amount={money(liability.currentBalance, liability.currency)}
              tone="negative"
              deleteTitle="Delete liability"
              onEdit={() => setView({ kind: 'edit', liability })}
              onDelete={() => setView({ kind: 'delete', liability })}
            />
          ))}
          <div className="rollup-row record-rollup record-subtotal">
            <span>Subtotal</span>
            <span className="record-rollup-value">{money(group.subtotal)}</span>
          </div>
        </section>
      ))}
      <ClosingTotal label="Liability Totals" value={money(overview.total)} />
    </>
  );

  // The add dialog keeps its place whether the page is empty or not, so the
  // first save does not remount it.
  return (
    <div className="liabilities-page">
      <RecordPageHeader
        title="Liabilities"
        subtitle="Track your debts and obligations"
        actions={overview.isEmpty ? undefined : actions}
      />
      {overview.isEmpty ? emptyState : list}
      {addDialog}
      {!overview.isEmpty && currentPortfolio && (
        <LiabilityModal
          isOpen={view.kind === 'edit'}
          portfolioId={currentPortfolio.id}
          liability={view.kind === 'edit' ? view.liability : undefined}
          onClose={close}
        />
      )}
      {!overview.isEmpty && (
        <DeleteConfirmDialog
          isOpen={pending !== null}
          itemName={pending?.name ?? ''}
          itemType="liability"
          onCancel={close}
          onConfirm={() => void confirmDelete()}
        />
      )}
      {!overview.isEmpty && view.kind === 'bulk' && portfolioId && (
        <LiabilityBulkEditor
          request={view.request}
          portfolioId={portfolioId}
          portfolioCurrency={baseCurrency}
          onClose={close}
          onSave={handleBulkSave}
        />
      )}
    </div>
  );
}
