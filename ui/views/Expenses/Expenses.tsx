// The expenses page: the manual expenses, the annual expenses entered on
// assets, the charitable share of income (written back to the portfolio), and
// the add, edit, delete and bulk entry points.

import { useCallback, useEffect, useMemo, useState } from 'react';

import { getExpenseCategoryLabel, type Expense, type ExpenseCategory } from '../../shared/domain';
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
import { useExchangeRates } from '../../shared/rates';
import { useAssets, useExpenses, useIncomes, usePortfolios, usePortfolioStore } from '../../shared/store';
import { ExpenseBulkEditor } from './ExpenseBulkEditor';
import { ExpenseModal } from './ExpenseModal';
import { buildExpenseOverview, charitableShare } from './expenseOverview';
import { PhilanthropyCard } from './PhilanthropyCard';
import { usePhilanthropyWriteBack } from './usePhilanthropyWriteBack';

import './Expenses.css';

/** At most one of the page's views is open at a time. */
type PageView =
  | { kind: 'list' }
  | { kind: 'create' }
  | { kind: 'create-charitable' }
  | { kind: 'edit'; expense: Expense }
  | { kind: 'delete'; expense: Expense }
  | { kind: 'bulk'; request: BulkRequest<Expense> };

const LIST: PageView = { kind: 'list' };
const CHARITABLE: ExpenseCategory = 'CHARITABLE';

export function Expenses() {
  const { expenses, updateExpense, deleteExpense } = useExpenses();
  const addExpenses = usePortfolioStore((state) => state.addExpenses);
  const { assets } = useAssets();
  const { incomes } = useIncomes();
  const { currentPortfolio, updatePortfolio } = usePortfolios();
  const { rates, loadCachedRates } = useExchangeRates();
  const [view, setView] = useState<PageView>(LIST);
  const baseCurrency = currentPortfolio?.baseCurrency ?? 'USD';
  const portfolioId = currentPortfolio?.id;
  const money = (value: number, currency = baseCurrency) => formatCurrency(value, currency, { decimals: 0 });

  // Cached rates only, once (the loader keeps its identity): this page never fetches.
  useEffect(() => {
    void loadCachedRates();
  }, [loadCachedRates]);

  const overview = useMemo(() => buildExpenseOverview(assets, expenses), [assets, expenses]);
  const share = useMemo(
    () => charitableShare(assets, incomes, expenses, baseCurrency, rates),
    [assets, incomes, expenses, baseCurrency, rates],
  );
  usePhilanthropyWriteBack(currentPortfolio, share.percentage, updatePortfolio);

  const close = useCallback(() => setView(LIST), []);
  const openCreate = useCallback(() => setView({ kind: 'create' }), []);
  const openCreateCharitable = useCallback(() => setView({ kind: 'create-charitable' }), []);

  const bulkIsEditMode = view.kind === 'bulk' && view.request.isEditMode;
  const handleBulkSave = useCallback(
    (entries: BulkSaveEntry<Expense>[]): Promise<BulkSaveResult> =>
      runBulkSave<Expense>({
        entries,
        isEditMode: bulkIsEditMode,
        portfolioId,
        actions: { addMany: addExpenses, update: updateExpense, remove: deleteExpense },
        pluralNoun: 'expenses',
      }),
    [bulkIsEditMode, portfolioId, addExpenses, updateExpense, deleteExpense],
  );

  const pending = view.kind === 'delete' ? view.expense : null;
  const confirmDelete = useCallback(async () => {
    if (!pending) return;
    try {
      await deleteExpense(pending.id);
      setView(LIST);
    } catch (failure) {
      // The confirmation stays open so that the user can try again or cancel.
      logger.error('[Expenses] Delete failed:', failure);
    }
  }, [pending, deleteExpense]);

  const hasExpenses = expenses.length > 0;
  const actions = (
    <>
      <button
        type="button"
        className="btn btn-secondary"
        title={hasExpenses ? 'Edit multiple expenses at once' : 'Add multiple expenses at once'}
        onClick={() => setView({ kind: 'bulk', request: bulkRequestOf(expenses) })}
      >
        Bulk Edit
      </button>
      <button type="button" className="btn btn-primary" onClick={openCreate}>
        + Add Expense
      </button>
    </>
  );

  const emptyState = (
    <EmptyState
      icon={<Icon name="receipt" size={80} color="var(--color-text-muted)" />}
      title="No Expenses Yet"
      description="Add your first expense to track mortgage payments, taxes, tuitions, and more. Expenses from assets (like Real Estate) will also appear here automatically."
      actionLabel="Add First Expense"
      onAction={openCreate}
    />
  );

  const list = (
    <>
      <RecordTotalCard label="Total Annual Expenses" value={money(overview.total)} tone="negative" />
      {overview.rollup.lines.map((line) => (
        <RollupLine key={line.category} label={`${line.label} Expenses`} value={money(line.value)} />
      ))}
      {expenses.map((expense) => (
        <RecordCard
          key={expense.id}
          name={expense.name}
          detail={getExpenseCategoryLabel(expense.category)}
          amount={money(expense.amount, expense.currency)}
          tone="negative"
          deleteTitle="Delete expense"
          onEdit={() => setView({ kind: 'edit', expense })}
          onDelete={() => setView({ kind: 'delete', expense })}
        />
      ))}
      <ClosingTotal label="Expenses Totals" value={money(overview.total)} />
    </>
  );

  // The dialogs keep their places whether the page is empty or not, so the
  // first save does not remount them.
  return (
    <div className="expenses-page">
      <RecordPageHeader
        title="Expenses"
        subtitle="Track your annual expenses"
        actions={overview.isEmpty ? undefined : actions}
      />
      {overview.isEmpty ? emptyState : list}
      <PhilanthropyCard
        share={share}
        totalText={money(share.total)}
        showDetails={!overview.isEmpty}
        onAddCharitable={openCreateCharitable}
      />
      {currentPortfolio && (
        <>
          <ExpenseModal isOpen={view.kind === 'create'} portfolioId={currentPortfolio.id} onClose={close} />
          <ExpenseModal
            isOpen={view.kind === 'create-charitable'}
            portfolioId={currentPortfolio.id}
            initialCategory={CHARITABLE}
            onClose={close}
          />
          <ExpenseModal
            isOpen={view.kind === 'edit'}
            portfolioId={currentPortfolio.id}
            expense={view.kind === 'edit' ? view.expense : undefined}
            onClose={close}
          />
        </>
      )}
      {!overview.isEmpty && (
        <DeleteConfirmDialog
          isOpen={pending !== null}
          itemName={pending?.name ?? ''}
          itemType="expense"
          onCancel={close}
          onConfirm={() => void confirmDelete()}
        />
      )}
      {!overview.isEmpty && view.kind === 'bulk' && portfolioId && (
        <ExpenseBulkEditor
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
