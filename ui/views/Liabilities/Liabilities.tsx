// The liabilities page: the manual liabilities by category and the debt
// recorded on assets, all in the base currency, in the record page frame.

import { useMemo } from 'react';

import { getLiabilityCategoryLabel, type Liability } from '../../shared/domain';
import {
  ClosingTotal,
  RecordCards,
  RecordPage,
  RecordTotalCard,
  RollupLine,
  usePageCurrency,
  type RecordPageKind,
} from '../../shared/forms';
import { useAssets, useLiabilities, useSummary, usePortfolioStore } from '../../shared/store';
import { LiabilityBulkEditor } from './LiabilityBulkEditor';
import { LiabilityModal } from './LiabilityModal';
import { buildLiabilityOverview, liabilityTerms } from './liabilityOverview';

const LIABILITIES_PAGE: RecordPageKind = {
  itemType: 'liability',
  logTag: '[Liabilities]',
  pageClass: 'liabilities-page',
  title: 'Liabilities',
  subtitle: 'Track your debts and obligations',
  addLabel: '+ Add Liability',
  bulkTooltips: { edit: 'Edit multiple liabilities at once', add: 'Add multiple liabilities at once' },
  pluralNoun: 'liabilities',
  empty: {
    icon: 'card',
    title: 'No Liabilities Yet',
    description:
      'Add your first liability to track mortgages, loans, credit cards, and other debts. Debt from assets (like Real Estate or Private Equity) will also appear here automatically.',
    actionLabel: 'Add First Liability',
  },
};

export function Liabilities() {
  const { liabilities, deleteLiability } = useLiabilities();
  const saveLiabilityBatch = usePortfolioStore((state) => state.saveLiabilityBatch);
  const { assets } = useAssets();
  const { computedSummary } = useSummary();
  const { baseCurrency, rates } = usePageCurrency();
  const overview = useMemo(
    () => buildLiabilityOverview(liabilities, assets, computedSummary, baseCurrency, rates),
    [liabilities, assets, computedSummary, baseCurrency, rates],
  );
  const actions = useMemo(
    () => ({ saveBatch: saveLiabilityBatch, remove: deleteLiability }),
    [saveLiabilityBatch, deleteLiability],
  );

  return (
    <RecordPage<Liability>
      kind={LIABILITIES_PAGE}
      records={liabilities}
      actions={actions}
      isEmpty={overview.isEmpty}
      leftOut={overview.leftOut}
      unreadable={overview.unreadable}
      renderDialog={({ record, ...props }) => <LiabilityModal {...props} liability={record} />}
      renderBulkEditor={(props) => <LiabilityBulkEditor {...props} />}
      renderList={({ money, recordMoney, openEdit, openDelete }) => (
        <>
          <RecordTotalCard label="Total Liabilities" value={money(overview.total)} tone="negative" />
          {overview.assetDebt > 0 && (
            <RollupLine
              label="Total Asset Debt"
              value={money(overview.assetDebt)}
              title="This total is automatically calculated from all asset debts"
            />
          )}
          {liabilities.length === 0 && (
            <p className="record-hint">
              Add manual liabilities to track mortgages, loans, credit cards, and other debts not associated with
              specific assets.
            </p>
          )}
          {overview.groups.map((group) => (
            <section key={group.category} className="record-group" data-category={group.category}>
              <h2 className="record-group-heading">
                {getLiabilityCategoryLabel(group.category)} ({group.liabilities.length})
              </h2>
              <RecordCards
                records={group.liabilities}
                detail={liabilityTerms}
                amount={(liability) => recordMoney(liability.currentBalance, liability.currency)}
                tone="negative"
                deleteTitle="Delete liability"
                onEdit={openEdit}
                onDelete={openDelete}
              />
              <div className="rollup-row record-rollup record-subtotal">
                <span>Subtotal</span>
                <span className="record-rollup-value">{money(group.subtotal)}</span>
              </div>
            </section>
          ))}
          <ClosingTotal label="Liability Totals" value={money(overview.total)} />
        </>
      )}
    />
  );
}
