// Asks before a bulk editor closes while it holds work. Escape is "Keep Editing".

import { DialogFrame } from '../shared/dialog';

export interface BulkEntryExitDialogProps {
  isOpen: boolean;
  hasUnsavedChanges: boolean;
  rowCount: number;
  onConfirm: () => void;
  onCancel: () => void;
}

export function BulkEntryExitDialog({
  isOpen,
  hasUnsavedChanges,
  rowCount,
  onConfirm,
  onCancel,
}: BulkEntryExitDialogProps) {
  if (!isOpen) return null;
  const one = rowCount === 1;
  return (
    <div className="bulk-entry-modal-overlay dialog-backdrop" onClick={onCancel}>
      <DialogFrame
        className="bulk-entry-modal bulk-entry-cancel-confirmation"
        labelledBy="bulk-entry-exit-title"
        onCancel={onCancel}
        initialFocus=".bulk-entry-keep-editing"
      >
        <div className="bulk-entry-modal-header">
          <span aria-hidden="true">💾</span>
          <h2 id="bulk-entry-exit-title">Exit Bulk Entry?</h2>
          <button type="button" className="bulk-entry-close" aria-label="Close" onClick={onCancel}>
            ×
          </button>
        </div>
        <div className="bulk-entry-modal-body">
          {hasUnsavedChanges ? (
            <>
              <p>
                You have {rowCount} {one ? 'row' : 'rows'} that {one ? "hasn't" : "haven't"} been saved to the database
                yet.
              </p>
              <div className="bulk-entry-warning-box">
                <strong>Warning:</strong> If you exit now, all unsaved changes will be lost. Click &quot;Keep
                Editing&quot; to go back to the grid and save them there, or &quot;Exit&quot; to leave without saving.
              </div>
            </>
          ) : (
            <p>Are you sure you want to exit bulk entry mode?</p>
          )}
        </div>
        <div className="bulk-entry-modal-footer">
          <button type="button" className="btn btn-secondary bulk-entry-keep-editing" onClick={onCancel}>
            Keep Editing
          </button>
          <button type="button" className="btn btn-primary" onClick={onConfirm}>
            Exit
          </button>
        </div>
      </DialogFrame>
    </div>
  );
}
