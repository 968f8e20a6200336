// The income page: the manual income sources, the annual incomes entered on
// assets, and the add, edit, delete and bulk entry points. Its figures are
// face-value sums.

import { useCallback, useMemo, useState } from 'react';

import { getIncomeCategoryLabel, type Income as IncomeRecord } from '../../shared/domain';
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
import { useAssets, useIncomes, usePortfolios, usePortfolioStore } from '../../shared/store';
import { IncomeBulkEditor } from './IncomeBulkEditor';
import { IncomeModal } from './IncomeModal';
import { buildIncomeOverview } from './incomeOverview';

/** At most one of the page's views is open at a time. */
type PageView =
  | { kind: 'list' }
  | { kind: 'create' }
  | { kind: 'edit'; income: IncomeRecord }
  | { kind: 'delete'; income: IncomeRecord }
  | { kind: 'bulk'; request: BulkRequest<IncomeRecord> };

const LIST: PageView = { kind: 'list' };

export function Income() {
  const { incomes, updateIncome, deleteIncome } = useIncomes();
  const addIncomes = usePortfolioStore((state) => state.addIncomes);
  const { assets } = useAssets();
  const { currentPortfolio } = usePortfolios();
  const [view, setView] = useState<PageView>(LIST);
  const baseCurrency = currentPortfolio?.baseCurrency ?? 'USD';
  const portfolioId = currentPortfolio?.id;
  const money = (value: number, currency = baseCurrency) => formatCurrency(value, currency, { decimals: 0 });

  const overview = useMemo(() => buildIncomeOverview(assets, incomes), [assets, incomes]);

  const close = useCallback(() => setView(LIST), []);
  const openCreate = useCallback(() => setView({ kind: 'create' }), []);

  const bulkIsEditMode = view.kind === 'bulk' && view.request.isEditMode;
  const handleBulkSave = useCallback(
    (entries: BulkSaveEntry<IncomeRecord>[]): Promise<BulkSaveResult> =>
      runBulkSave<IncomeRecord>({
        entries,
        isEditMode: bulkIsEditMode,
        portfolioId,
        actions: { addMany: addIncomes, update: updateIncome, remove: deleteIncome },
        pluralNoun: 'incomes',
      }),
    [bulkIsEditMode, portfolioId, addIncomes, updateIncome, deleteIncome],
  );

  const pending = view.kind === 'delete' ? view.income : null;
  const confirmDelete = useCallback(async () => {
    if (!pending) return;
    try {
      await deleteIncome(pending.id);
      setView(LIST);
    } catch (failure) {
      // The confirmation stays open so that the user can try again or cancel.
      logger.error('[Income] Delete failed:', failure);
    }
  }, [pending, deleteIncome]);

  const hasIncomes = incomes.length > 0;
  const actions = (
    <>
      <button
        type="button"
        className="btn btn-secondary"
        title={hasIncomes ? 'Edit multiple income sources at once' : 'Add multiple income sources at once'}
        onClick={() => setView({ kind: 'bulk', request: bulkRequestOf(incomes) })}
      >
        Bulk Edit
      </button>
      <button type="button" className="btn btn-primary" onClick={openCreate}>
        + Add Income
      </button>
    </>
  );

  const emptyState = (
    <EmptyState
      icon={<Icon name="cash" size={80} color="var(--color-text-muted)" />}
      title="No Income Sources Yet"
      description="Add your first income source to track salaries, dividends, bonuses, and more. Income from assets (like Real Estate or Stocks) will also appear here automatically."
      actionLabel="Add First Income"
      onAction={openCreate}
    />
  );

  const list = (
    <>
      <RecordTotalCard label="Total Annual Income" value={money(overview.total)} tone="positive" />
      {overview.rollup.lines.map((line) => (
        <RollupLine key={line.category} label={`${line.label} Income`} value={money(line.value)} />
      ))}
      {incomes.map((income) => (
        <RecordCard
          key={income.id}
          name={income.name}
          detail={getIncomeCategoryLabel(income.category)}
          amount={money(income.amount, income.currency)}
          tone="positive"
          deleteTitle="Delete income"
          onEdit={() => setView({ kind: 'edit', income })}
          onDelete={() => setView({ kind: 'delete', income })}
        />
      ))}
      <ClosingTotal label="Income Totals" value={money(overview.total)} />
    </>
  );

  // The add dialog keeps its place whether the page is empty or not, so the
  // first save does not remount it.
  return (
    <div className="income-page">
      <RecordPageHeader
        title="Income"
        subtitle="Track your annual income sources"
        actions={overview.isEmpty ? undefined : actions}
      />
      {overview.isEmpty ? emptyState : list}
      {currentPortfolio && (
        <IncomeModal isOpen={view.kind === 'create'} portfolioId={currentPortfolio.id} onClose={close} />
      )}
      {!overview.isEmpty && currentPortfolio && (
        <IncomeModal
          isOpen={view.kind === 'edit'}
          portfolioId={currentPortfolio.id}
          income={view.kind === 'edit' ? view.income : undefined}
          onClose={close}
        />
      )}
      {!overview.isEmpty && (
        <DeleteConfirmDialog
          isOpen={pending !== null}
          itemName={pending?.name ?? ''}
          itemType="income"
          onCancel={close}
          onConfirm={() => void confirmDelete()}
        />
      )}
      {!overview.isEmpty && view.kind === 'bulk' && portfolioId && (
        <IncomeBulkEditor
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
