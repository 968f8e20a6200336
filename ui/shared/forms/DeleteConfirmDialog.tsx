// Confirmation before one record is deleted. The dialog never closes itself:
// the page sets `isOpen` to false from its callbacks.

import { useEffect } from 'react';

import { DialogFrame } from '../dialog';
import { Icon } from '../icons';

import './forms.css';

export type DeleteItemType = 'portfolio' | 'asset' | 'liability' | 'income' | 'expense';

export interface DeleteConfirmDialogProps {
  isOpen: boolean;
  itemName: string;
  itemType?: DeleteItemType | (string & {});
  impactDescription?: string;
  /** Why the last confirmed deletion failed; the dialog stays open to retry or cancel. */
  errorMessage?: string | undefined;
  onCancel: () => void;
  onConfirm: () => void;
}

const ITEM_WORDS: Readonly<Record<DeleteItemType, string>> = {
  portfolio: 'Portfolio',
  asset: 'Asset',
  liability: 'Liability',
  income: 'Income',
  expense: 'Expense',
};

/** What the confirmation says when a deletion failed: the store's message, or a plain one. */
export function deleteFailureText(failure: unknown, itemType: DeleteItemType): string {
  return failure instanceof Error && failure.message ? failure.message : `Failed to delete ${itemType}`;
}

function itemWord(itemType: string | undefined): string {
  return itemType !== undefined && Object.hasOwn(ITEM_WORDS, itemType)
    ? ITEM_WORDS[itemType as DeleteItemType]
    : 'Item';
}

export function DeleteConfirmDialog({
  isOpen,
  itemName,
  itemType,
  impactDescription,
  errorMessage,
  onCancel,
  onConfirm,
}: DeleteConfirmDialogProps) {
  useEffect(() => {
    if (!isOpen) return;
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.key !== 'Enter') return;
      // Enter on one of the dialog's buttons is that button's press ("Cancel"
      // must not also delete). Anywhere else Enter confirms, and only
      // confirms: the page element that has the focus does not act as well.
      const target = event.target;
      if (target instanceof HTMLButtonElement && target.closest('.delete-confirm-dialog')) return;
      event.preventDefault();
      onConfirm();
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [isOpen, onConfirm]);

  if (!isOpen) return null;

  return (
    <div className="delete-confirm-overlay dialog-backdrop" onClick={onCancel}>
      <DialogFrame
        className="delete-confirm-dialog"
        role="alertdialog"
        labelledBy="delete-confirm-title"
        onCancel={onCancel}
        initialFocus=":scope"
      >
        <div className="delete-confirm-header">
          <Icon name="warning" size={32} color="var(--color-status-negative)" />
          <h2 id="delete-confirm-title" className="delete-confirm-title">
            Delete {itemWord(itemType)}
          </h2>
        </div>
        <div className="delete-confirm-body">
          <p className="delete-confirm-question">
            Are you sure you want to delete <strong className="delete-confirm-name">{itemName}</strong>?
          </p>
          {impactDescription && (
            <div className="delete-confirm-impact">
              <span className="delete-confirm-impact-label">Impact:</span>
              <p className="delete-confirm-impact-text">{impactDescription}</p>
            </div>
          )}
          <p className="delete-confirm-warning">This action cannot be undone.</p>
          {errorMessage && (
            <p className="delete-confirm-error" role="alert">
              {errorMessage}
            </p>
          )}
        </div>
        <div className="delete-confirm-footer">
          <button type="button" className="delete-confirm-cancel" onClick={onCancel}>
            Cancel
          </button>
          <button type="button" className="delete-confirm-delete" onClick={onConfirm}>
            Delete
          </button>
        </div>
      </DialogFrame>
    </div>
  );
}
