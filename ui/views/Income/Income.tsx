// The income page: the manual income sources and the annual incomes entered
// on assets, all in the base currency, in the record page frame.

import { useMemo } from 'react';

import { getIncomeCategoryLabel, type Income as IncomeRecord } from '../../shared/domain';
import {
  ClosingTotal,
  RecordCards,
  RecordPage,
  RecordTotalCard,
  RollupLine,
  usePageCurrency,
  type RecordPageKind,
} from '../../shared/forms';
import { useAssets, useIncomes, usePortfolioStore } from '../../shared/store';
import { IncomeBulkEditor } from './IncomeBulkEditor';
import { IncomeModal } from './IncomeModal';
import { buildIncomeOverview } from './incomeOverview';

const INCOME_PAGE: RecordPageKind = {
  itemType: 'income',
  logTag: '[Income]',
  pageClass: 'income-page',
  title: 'Income',
  subtitle: 'Track your annual income sources',
  addLabel: '+ Add Income',
  bulkTooltips: { edit: 'Edit multiple income sources at once', add: 'Add multiple income sources at once' },
  pluralNoun: 'incomes',
  empty: {
    icon: 'cash',
    title: 'No Income Sources Yet',
    description:
      'Add your first income source to track salaries, dividends, bonuses, and more. Income from assets (like Real Estate or Stocks) will also appear here automatically.',
    actionLabel: 'Add First Income',
  },
};

export function Income() {
  const { incomes, deleteIncome } = useIncomes();
  const saveIncomeBatch = usePortfolioStore((state) => state.saveIncomeBatch);
  const { assets } = useAssets();
  const { baseCurrency, rates } = usePageCurrency();
  const overview = useMemo(
    () => buildIncomeOverview(assets, incomes, baseCurrency, rates),
    [assets, incomes, baseCurrency, rates],
  );
  const actions = useMemo(
    () => ({ saveBatch: saveIncomeBatch, remove: deleteIncome }),
    [saveIncomeBatch, deleteIncome],
  );

  return (
    <RecordPage<IncomeRecord>
      kind={INCOME_PAGE}
      records={incomes}
      actions={actions}
      isEmpty={overview.isEmpty}
      leftOut={overview.leftOut}
      unreadable={overview.unreadable}
      renderDialog={({ record, ...props }) => <IncomeModal {...props} income={record} />}
      renderBulkEditor={(props) => <IncomeBulkEditor {...props} />}
      renderList={({ money, recordMoney, openEdit, openDelete }) => (
        <>
          <RecordTotalCard label="Total Annual Income" value={money(overview.total)} tone="positive" />
          {overview.lines.map((line) => (
            <RollupLine key={line.category} label={`${line.label} Income`} value={money(line.value)} />
          ))}
          <RecordCards
            records={incomes}
            detail={(income) => getIncomeCategoryLabel(income.category)}
            amount={(income) => recordMoney(income.amount, income.currency)}
            tone="positive"
            deleteTitle="Delete income"
            onEdit={openEdit}
            onDelete={openDelete}
          />
          <ClosingTotal label="Income Totals" value={money(overview.total)} />
        </>
      )}
    />
  );
}
