// The asset-by-asset changes of a side-by-side comparison, grouped by
// category, sortable by every column, with groups that fold away.

import { useMemo, useState, type KeyboardEvent } from 'react';

import type { AssetDiff, AssetDiffStatus } from '../../shared/comparison';
import { getAssetCategoryLabel, type CurrencyCode } from '../../shared/domain';
import { formatRecordMoney, formatWholeMoney } from '../../shared/format';
import { pluralAssets } from './comparisonFormat';
import {
  countByStatus,
  groupByCategory,
  sortDiffs,
  STATUS_ORDER,
  type SortDirection,
  type SortField,
} from './assetDiffRows';

export interface AssetDiffTableProps {
  diffs: readonly AssetDiff[];
  /** The currency the diffs' values are in. */
  currency: CurrencyCode;
  title?: string;
  /** Heads of the value columns: the earlier and the later portfolio. */
  oldLabel?: string;
  newLabel?: string;
}

const STATUS_DISPLAY: Record<AssetDiffStatus, { className: string; label: string; icon: string }> = {
  ADDED: { className: 'status-added', label: 'Added', icon: '+' },
  REMOVED: { className: 'status-removed', label: 'Removed', icon: '−' },
  CHANGED: { className: 'status-changed', label: 'Changed', icon: '↕' },
  UNCHANGED: { className: 'status-unchanged', label: 'Unchanged', icon: '=' },
};

const columnsOf = (
  oldLabel: string,
  newLabel: string,
): readonly { field: SortField; label: string; numeric: boolean }[] => [
  { field: 'description', label: 'Asset', numeric: false },
  { field: 'category', label: 'Category', numeric: false },
  { field: 'status', label: 'Status', numeric: false },
  { field: 'oldValue', label: oldLabel, numeric: true },
  { field: 'newValue', label: newLabel, numeric: true },
  { field: 'valueDelta', label: 'Change', numeric: true },
];

const onEnter = (action: () => void) => (event: KeyboardEvent) => {
  if (event.key === 'Enter') action();
};

const money = (value: number | null, currency: CurrencyCode) =>
  value === null ? '—' : formatRecordMoney(value, currency);
const tone = (value: number) => (value >= 0 ? 'tone-positive' : 'tone-negative');

function ChangeCell({ diff, currency }: { diff: AssetDiff; currency: CurrencyCode }) {
  if (diff.valueDelta === null) return <td className="numeric" />;
  return (
    <td className="numeric">
      <div className={tone(diff.valueDelta)}>{formatWholeMoney(diff.valueDelta, currency)}</div>
      {diff.percentChange !== null && (
        <div className={`asset-diff-percent ${tone(diff.percentChange)}`}>
          {diff.percentChange >= 0 ? '+' : ''}
          {diff.percentChange.toFixed(1)}%
        </div>
      )}
    </td>
  );
}

export function AssetDiffTable({
  diffs,
  currency,
  title = 'Asset Changes',
  oldLabel = 'Old Value',
  newLabel = 'New Value',
}: AssetDiffTableProps) {
  const columns = columnsOf(oldLabel, newLabel);
  const [sortField, setSortField] = useState<SortField>('category');
  const [sortDirection, setSortDirection] = useState<SortDirection>('asc');
  // Every category of the first rows starts open; later rows do not reopen one.
  const [expanded, setExpanded] = useState<ReadonlySet<string>>(() => new Set(diffs.map((d) => d.category)));

  const counts = useMemo(() => countByStatus(diffs), [diffs]);
  const groups = useMemo(
    () => groupByCategory(sortDiffs(diffs, sortField, sortDirection)),
    [diffs, sortField, sortDirection],
  );

  if (diffs.length === 0) {
    return (
      <section className="asset-diff-table">
        <h3>{title}</h3>
        <p className="asset-diff-empty">No asset changes to display</p>
      </section>
    );
  }

  const sortBy = (field: SortField) => {
    if (field === sortField) setSortDirection(sortDirection === 'asc' ? 'desc' : 'asc');
    else {
      setSortField(field);
      setSortDirection('asc');
    }
  };

  const toggleCategory = (category: string) => {
    const next = new Set(expanded);
    if (!next.delete(category)) next.add(category);
    setExpanded(next);
  };

  return (
    <section className="asset-diff-table">
      <div className="asset-diff-header">
        <h3>{title}</h3>
        <div className="asset-diff-chips">
          {STATUS_ORDER.filter((status) => counts[status] > 0).map((status) => (
            <span key={status} className={`asset-diff-chip ${STATUS_DISPLAY[status].className}`}>
              {counts[status]} {STATUS_DISPLAY[status].label}
            </span>
          ))}
        </div>
      </div>
      <table>
        <thead>
          <tr>
            {columns.map(({ field, label, numeric }) => {
              const active = field === sortField;
              return (
                <th
                  key={field}
                  className={numeric ? 'numeric' : undefined}
                  tabIndex={0}
                  aria-sort={active ? (sortDirection === 'asc' ? 'ascending' : 'descending') : 'none'}
                  onClick={() => sortBy(field)}
                  onKeyDown={onEnter(() => sortBy(field))}
                >
                  {label}
                  {active ? (sortDirection === 'asc' ? ' ▲' : ' ▼') : ''}
                </th>
              );
            })}
          </tr>
        </thead>
        <tbody>
          {groups.map(({ category, rows }) => {
            const open = expanded.has(category);
            return [
              // The open state is the button's: a table row cannot carry it. The row's click is the mouse's larger target.
              <tr key={`group-${category}`} className="asset-diff-group" onClick={() => toggleCategory(category)}>
                <td colSpan={columns.length}>
                  <button
                    type="button"
                    className="asset-diff-group-toggle"
                    aria-expanded={open}
                    aria-label={`${getAssetCategoryLabel(category)} category, ${pluralAssets(rows.length)}`}
                    onClick={(event) => {
                      event.stopPropagation();
                      toggleCategory(category);
                    }}
                  >
                    <span className="asset-diff-toggle" aria-hidden="true">
                      {open ? '▼' : '▶'}
                    </span>{' '}
                    {getAssetCategoryLabel(category)}{' '}
                    <span className="asset-diff-group-count">({pluralAssets(rows.length)})</span>
                  </button>
                </td>
              </tr>,
              ...(open
                ? rows.map((diff, index) => (
                    <tr key={`${category}-${index}-${diff.assetId ?? ''}`} className="asset-diff-row">
                      <td>{diff.description}</td>
                      <td>{getAssetCategoryLabel(diff.category)}</td>
                      <td>
                        <span className={`asset-diff-badge ${STATUS_DISPLAY[diff.status].className}`}>
                          {STATUS_DISPLAY[diff.status].icon} {STATUS_DISPLAY[diff.status].label}
                        </span>
                      </td>
                      <td className="numeric">{money(diff.oldValue, currency)}</td>
                      <td className="numeric">{money(diff.newValue, currency)}</td>
                      <ChangeCell diff={diff} currency={currency} />
                    </tr>
                  ))
                : []),
            ];
          })}
        </tbody>
      </table>
    </section>
  );
}
