// The expenses page: the manual expenses, the annual expenses entered on
// assets and the charitable share of income, all in the base currency, in the
// record page frame. The share is written back to the portfolio.

import { useMemo } from 'react';

import { getExpenseCategoryLabel, type Expense, type ExpenseCategory } from '../../shared/domain';
import {
  ClosingTotal,
  RecordCards,
  RecordPage,
  RecordTotalCard,
  RollupLine,
  usePageCurrency,
  type RecordPageKind,
} from '../../shared/forms';
import { useAssets, useCurrentPortfolio, useExpenses, useIncomes, usePortfolioStore } from '../../shared/store';
import { ExpenseBulkEditor } from './ExpenseBulkEditor';
import { ExpenseModal } from './ExpenseModal';
import { buildExpenseOverview, charitableShare } from './expenseOverview';
import { PhilanthropyCard } from './PhilanthropyCard';
import { usePhilanthropyWriteBack } from './usePhilanthropyWriteBack';

import './Expenses.css';

const CHARITABLE: ExpenseCategory = 'CHARITABLE';

const EXPENSES_PAGE: RecordPageKind = {
  itemType: 'expense',
  logTag: '[Expenses]',
  pageClass: 'expenses-page',
  title: 'Expenses',
  subtitle: 'Track your annual expenses',
  addLabel: '+ Add Expense',
  bulkTooltips: { edit: 'Edit multiple expenses at once', add: 'Add multiple expenses at once' },
  pluralNoun: 'expenses',
  empty: {
    icon: 'receipt',
    title: 'No Expenses Yet',
    description:
      'Add your first expense to track mortgage payments, taxes, tuitions, and more. Expenses from assets (like Real Estate) will also appear here automatically.',
    actionLabel: 'Add First Expense',
  },
};

const PRESETS = [CHARITABLE] as const;

export function Expenses() {
  const { expenses, deleteExpense } = useExpenses();
  const saveExpenseBatch = usePortfolioStore((state) => state.saveExpenseBatch);
  const { assets } = useAssets();
  const { incomes } = useIncomes();
  const currentPortfolio = useCurrentPortfolio();
  const updatePortfolio = usePortfolioStore((state) => state.updatePortfolio);
  const { baseCurrency, rates } = usePageCurrency();
  const overview = useMemo(
    () => buildExpenseOverview(assets, expenses, baseCurrency, rates),
    [assets, expenses, baseCurrency, rates],
  );
  const share = useMemo(
    () => charitableShare(assets, incomes, expenses, baseCurrency, rates),
    [assets, incomes, expenses, baseCurrency, rates],
  );
  usePhilanthropyWriteBack(currentPortfolio, share, updatePortfolio);
  const actions = useMemo(
    () => ({ saveBatch: saveExpenseBatch, remove: deleteExpense }),
    [saveExpenseBatch, deleteExpense],
  );

  return (
    <RecordPage<Expense>
      kind={EXPENSES_PAGE}
      records={expenses}
      actions={actions}
      isEmpty={overview.isEmpty}
      leftOut={overview.leftOut}
      unreadable={overview.unreadable}
      presets={PRESETS}
      renderDialog={({ record, preset, ...props }) => (
        <ExpenseModal {...props} expense={record} initialCategory={preset === CHARITABLE ? CHARITABLE : undefined} />
      )}
      renderBulkEditor={(props) => <ExpenseBulkEditor {...props} />}
      renderList={({ money, recordMoney, openEdit, openDelete }) => (
        <>
          <RecordTotalCard label="Total Annual Expenses" value={money(overview.total)} tone="negative" />
          {overview.lines.map((line) => (
            <RollupLine key={line.category} label={`${line.label} Expenses`} value={money(line.value)} />
          ))}
          <RecordCards
            records={expenses}
            detail={(expense) => getExpenseCategoryLabel(expense.category)}
            amount={(expense) => recordMoney(expense.amount, expense.currency)}
            tone="negative"
            deleteTitle="Delete expense"
            onEdit={openEdit}
            onDelete={openDelete}
          />
          <ClosingTotal label="Expenses Totals" value={money(overview.total)} />
        </>
      )}
      renderAside={({ money, openCreate }) => (
        <PhilanthropyCard
          share={share}
          totalText={money(share.total)}
          showDetails={!overview.isEmpty}
          onAddCharitable={() => openCreate(CHARITABLE)}
        />
      )}
    />
  );
}
