// The summary figures and the action buttons above a bulk grid.

import type { CurrencyCode } from '../shared/domain';
import { formatWholeMoney } from '../shared/format';
import type { BulkEntrySummary } from './rowModel';

export interface BulkEntryToolbarProps {
  summary: BulkEntrySummary;
  /** The portfolio's base currency, in which the total is. */
  currency: CurrencyCode;
  isSaving: boolean;
  onSave: () => void;
  onCancel: () => void;
  onAddRow: () => void;
  onDeleteSelected?: () => void;
  onCopySelected?: () => void;
  selectedRowCount?: number;
  isEditMode?: boolean;
  dirtyRowCount?: number;
}

function SummaryItem({ label, value, tone }: { label: string; value: string | number; tone?: string }) {
  return (
    <span className="bulk-entry-summary-item">
      <span className="bulk-entry-summary-label">{label}</span>{' '}
      <span className={['bulk-entry-summary-value', tone].filter(Boolean).join(' ')}>{value}</span>
    </span>
  );
}

export function BulkEntryToolbar({
  summary,
  currency,
  isSaving,
  onSave,
  onCancel,
  onAddRow,
  onDeleteSelected,
  onCopySelected,
  selectedRowCount = 0,
  isEditMode = false,
  dirtyRowCount = 0,
}: BulkEntryToolbarProps) {
  const saveCount = isEditMode ? dirtyRowCount : summary.validRows;
  return (
    <div className="bulk-entry-toolbar">
      <div className="bulk-entry-summary">
        <SummaryItem label="Total Rows:" value={summary.totalRows} />
        {summary.errorRows > 0 && <SummaryItem label="Errors:" value={summary.errorRows} tone="is-negative" />}
        <SummaryItem label="Valid:" value={summary.validRows} tone="is-positive" />
        {isEditMode && summary.deletedRows > 0 && (
          <SummaryItem label="Marked for Deletion:" value={summary.deletedRows} tone="is-secondary" />
        )}
        <SummaryItem label="Total Value:" value={formatWholeMoney(summary.totalValue, currency)} tone="is-amount" />
        {summary.unconvertedRows > 0 && (
          <span className="bulk-entry-summary-item is-warning">
            {summary.unconvertedRows} {summary.unconvertedRows === 1 ? 'row' : 'rows'} not in the total (exchange rates
            unavailable)
          </span>
        )}
      </div>
      <div className="bulk-entry-actions">
        <button type="button" className="btn btn-secondary" onClick={onAddRow} disabled={isSaving}>
          + Add Row
        </button>
        {selectedRowCount > 0 && onCopySelected && (
          <button type="button" className="btn btn-secondary" onClick={onCopySelected} disabled={isSaving}>
            Copy Selected ({selectedRowCount})
          </button>
        )}
        {selectedRowCount > 0 && isEditMode && onDeleteSelected && (
          <button type="button" className="btn btn-danger" onClick={onDeleteSelected} disabled={isSaving}>
            Delete Selected ({selectedRowCount})
          </button>
        )}
        <button type="button" className="btn btn-secondary" onClick={onCancel} disabled={isSaving}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" onClick={onSave} disabled={isSaving || saveCount === 0}>
          {isSaving ? (
            <>
              <span className="bulk-entry-spinner" aria-hidden="true" />
              Saving...
            </>
          ) : saveCount > 0 ? (
            `Save (${saveCount})`
          ) : (
            'Save'
          )}
        </button>
      </div>
    </div>
  );
}
