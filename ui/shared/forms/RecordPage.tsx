// The frame of the liabilities, income and expenses pages: header with the
// bulk and add buttons, the empty state, the warning for items left out of
// the totals, and the add, edit, delete and bulk views. What differs per kind
// comes in through a small description and the page's own list.

import { Fragment, useCallback, useState, type ReactNode } from 'react';

import type { ExchangeRateMap } from '../analytics';
import type { CurrencyCode } from '../domain';
import { formatRecordMoney, formatWholeMoney } from '../format';
import { Icon, type IconName } from '../icons';
import { logger } from '../logger';
import { useCurrentPortfolio, usePortfolioStore } from '../store';
import { bulkRequestOf, type BulkRequest } from './bulkRows';
import { runBulkSave, type BulkSaveActions, type BulkSaveEntry, type BulkSaveResult } from './bulkSave';
import { DeleteConfirmDialog, deleteFailureText } from './DeleteConfirmDialog';
import { EmptyState } from './EmptyState';
import { RecordPageHeader } from './RecordList';
import { UnconvertedWarning } from './UnconvertedWarning';

export interface RecordPageKind {
  itemType: 'liability' | 'income' | 'expense';
  /** Console prefix of a failed delete, e.g. "[Income]". */
  logTag: string;
  pageClass: string;
  title: string;
  subtitle: string;
  addLabel: string;
  bulkTooltips: { edit: string; add: string };
  /** The records' plural in the bulk save's messages. */
  pluralNoun: string;
  empty: { icon: IconName; title: string; description: string; actionLabel: string };
}

/** What the page hands its bulk grid. */
export interface RecordBulkEditorProps<T> {
  request: BulkRequest<T>;
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  /** The summary's rates, with which the grid totals in the base currency. */
  rates: ExchangeRateMap;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<T>[]) => Promise<BulkSaveResult>;
}

export interface RecordDialogProps<T> {
  isOpen: boolean;
  portfolioId: string;
  /** The record to edit; none to add one. */
  record?: T;
  /** The preset a create dialog opens with (see `presets`). */
  preset?: string;
  onClose: () => void;
}

/** What the page's own parts may do with the frame. */
export interface RecordPageFrame<T> {
  money: (value: number, currency?: string) => string;
  /** A record's own amount: "Unreadable" for one that could not be read. */
  recordMoney: (value: number, currency?: string) => string;
  openCreate: (preset?: string) => void;
  openEdit: (record: T) => void;
  openDelete: (record: T) => void;
}

export interface RecordPageProps<T extends { id: string; name: string }> {
  kind: RecordPageKind;
  records: readonly T[];
  /** The bulk grid's batch write, and the single deletion of the confirmation dialog. */
  actions: BulkSaveActions<T> & { remove: (id: string) => Promise<unknown> };
  isEmpty: boolean;
  /** Items left out of the page's totals for want of a rate. */
  leftOut: number;
  /** Records left out of the totals because their amount could not be read. */
  unreadable: number;
  /** Create dialogs of their own beside the plain one, each opened with its preset. */
  presets?: readonly string[];
  renderDialog: (props: RecordDialogProps<T>) => ReactNode;
  renderBulkEditor: (props: RecordBulkEditorProps<T>) => ReactNode;
  renderList: (frame: RecordPageFrame<T>) => ReactNode;
  /** Shown below the list or the empty state. */
  renderAside?: (frame: RecordPageFrame<T>) => ReactNode;
}

/** At most one of the page's views is open at a time. */
type PageView<T> =
  | { kind: 'list' }
  | { kind: 'create'; preset?: string }
  | { kind: 'edit'; record: T }
  | { kind: 'delete'; record: T; failure?: string }
  | { kind: 'bulk'; request: BulkRequest<T> };

export function RecordPage<T extends { id: string; name: string }>({
  kind,
  records,
  actions,
  isEmpty,
  leftOut,
  unreadable,
  presets = [],
  renderDialog,
  renderBulkEditor,
  renderList,
  renderAside,
}: RecordPageProps<T>) {
  const currentPortfolio = useCurrentPortfolio();
  const [view, setView] = useState<PageView<T>>({ kind: 'list' });
  const baseCurrency = currentPortfolio?.baseCurrency ?? 'USD';
  const rates = usePortfolioStore((state) => state.exchangeRates);
  const portfolioId = currentPortfolio?.id;

  const close = useCallback(() => setView({ kind: 'list' }), []);
  const frame: RecordPageFrame<T> = {
    money: (value, currency = baseCurrency) => formatWholeMoney(value, currency),
    recordMoney: (value, currency = baseCurrency) => formatRecordMoney(value, currency),
    openCreate: (preset) => setView({ kind: 'create', preset }),
    openEdit: (record) => setView({ kind: 'edit', record }),
    openDelete: (record) => setView({ kind: 'delete', record }),
  };

  const bulkIsEditMode = view.kind === 'bulk' && view.request.isEditMode;
  const handleBulkSave = useCallback(
    (entries: BulkSaveEntry<T>[]): Promise<BulkSaveResult> =>
      runBulkSave<T>({ entries, isEditMode: bulkIsEditMode, portfolioId, actions, pluralNoun: kind.pluralNoun }),
    [bulkIsEditMode, portfolioId, actions, kind.pluralNoun],
  );

  const pending = view.kind === 'delete' ? view.record : null;
  const confirmDelete = useCallback(async () => {
    if (!pending) return;
    try {
      await actions.remove(pending.id);
      setView({ kind: 'list' });
    } catch (failure) {
      // The confirmation stays open with the store's message, to try again or cancel.
      logger.error(`${kind.logTag} Delete failed:`, failure);
      const message = deleteFailureText(failure, kind.itemType);
      setView((current) =>
        current.kind === 'delete' && current.record === pending ? { ...current, failure: message } : current,
      );
    }
  }, [pending, actions, kind.logTag, kind.itemType]);

  const headerActions = (
    <>
      <button
        type="button"
        className="btn btn-secondary"
        title={records.length > 0 ? kind.bulkTooltips.edit : kind.bulkTooltips.add}
        onClick={() => setView({ kind: 'bulk', request: bulkRequestOf(records) })}
      >
        Bulk Edit
      </button>
      <button type="button" className="btn btn-primary" onClick={() => frame.openCreate()}>
        {kind.addLabel}
      </button>
    </>
  );

  const emptyState = (
    <EmptyState
      icon={<Icon name={kind.empty.icon} size={80} color="var(--color-text-muted)" />}
      title={kind.empty.title}
      description={kind.empty.description}
      actionLabel={kind.empty.actionLabel}
      onAction={() => frame.openCreate()}
    />
  );

  const isCreating = (preset?: string) => view.kind === 'create' && view.preset === preset;

  // The dialogs keep their places whether the page is empty or not, so the
  // first save does not remount them.
  return (
    <div className={kind.pageClass}>
      <RecordPageHeader title={kind.title} subtitle={kind.subtitle} actions={isEmpty ? undefined : headerActions} />
      {!isEmpty && <UnconvertedWarning count={leftOut} unreadable={unreadable} />}
      {isEmpty ? emptyState : renderList(frame)}
      {renderAside?.(frame)}
      {portfolioId && (
        <>
          {renderDialog({ isOpen: isCreating(undefined), portfolioId, onClose: close })}
          {presets.map((preset) => (
            <Fragment key={preset}>
              {renderDialog({ isOpen: isCreating(preset), portfolioId, preset, onClose: close })}
            </Fragment>
          ))}
          {!isEmpty &&
            renderDialog({
              isOpen: view.kind === 'edit',
              portfolioId,
              record: view.kind === 'edit' ? view.record : undefined,
              onClose: close,
            })}
        </>
      )}
      {!isEmpty && (
        <DeleteConfirmDialog
          isOpen={pending !== null}
          itemName={pending?.name ?? ''}
          itemType={kind.itemType}
          errorMessage={view.kind === 'delete' ? view.failure : undefined}
          onCancel={close}
          onConfirm={() => void confirmDelete()}
        />
      )}
      {!isEmpty &&
        view.kind === 'bulk' &&
        portfolioId &&
        renderBulkEditor({
          request: view.request,
          portfolioId,
          portfolioCurrency: baseCurrency,
          rates,
          onClose: close,
          onSave: handleBulkSave,
        })}
    </div>
  );
}
