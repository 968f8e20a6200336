// The frame every bulk grid editor shares: header, toolbar, grid and exit
// confirmation, with the add, copy, mark, save and cancel procedures and the
// window-wide Ctrl+S / Escape keys.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { DialogFrame } from '../shared/dialog';
import type { AssetCategory, CurrencyCode } from '../shared/domain';
import type { ExchangeRateMap } from '../shared/analytics';
import type { BulkSaveEntry, BulkSaveResult } from '../shared/forms';
import { logger } from '../shared/logger';
import { BulkEntryExitDialog } from './BulkEntryExitDialog';
import { BulkEntryGrid } from './BulkEntryGrid';
import { BulkEntryToolbar } from './BulkEntryToolbar';
import type { BulkColumn } from './cells';
import {
  applyCommittedChange,
  copySelectedRows,
  createModeEntries,
  dirtyCount,
  editModeEntries,
  hasUnsendableEdits,
  isNamed,
  isSavable,
  markSelectedRows,
  summarize,
  withoutStoredRows,
  type BulkEntryKind,
  type BulkEntryRow,
  type BulkEntrySession,
} from './rowModel';
import './bulkEntry.css';

/** What the asset grid reports; the other grids report nothing. */
export interface BulkEntryNotices {
  marked: (count: number) => void;
  copied: (count: number) => void;
  nothingToSave: () => void;
  saved: (count: number, isEditMode: boolean) => void;
  refused: (error: string | undefined) => void;
  failed: () => void;
}

export interface BulkEntryEditorProps<T> {
  kind: BulkEntryKind<T>;
  title: string;
  columns: readonly BulkColumn<T>[];
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  /** The rates the total converts with; without them only rows in the base currency count. */
  rates?: ExchangeRateMap;
  assetCategory?: AssetCategory;
  isEditMode: boolean;
  /** Rows of edit mode, already touched; empty starts five blank rows. */
  startingRows: readonly BulkEntryRow<T>[];
  newRow: () => BulkEntryRow<T>;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<T>[]) => Promise<BulkSaveResult>;
  /** Text the failure of the save request itself is logged with. */
  failureLogText: string;
  notices?: BulkEntryNotices;
}

const BLANK_ROW_COUNT = 5;
const NO_RATES: ExchangeRateMap = {};
const BULK_ENTRY_TITLE_ID = 'bulk-entry-title';

export function BulkEntryEditor<T>(props: BulkEntryEditorProps<T>) {
  const { kind, title, columns, portfolioCurrency, isEditMode, newRow, onClose, onSave, notices } = props;
  const [session] = useState<BulkEntrySession>(() => ({
    sessionId: crypto.randomUUID(),
    portfolioId: props.portfolioId,
    entityType: kind.entityType,
    ...(props.assetCategory ? { assetCategory: props.assetCategory } : {}),
    startedAt: new Date().toISOString(),
    isEditMode,
  }));
  const [rows, setRows] = useState<BulkEntryRow<T>[]>(() =>
    props.startingRows.length > 0 ? [...props.startingRows] : Array.from({ length: BLANK_ROW_COUNT }, newRow),
  );
  const [selected, setSelected] = useState<ReadonlySet<string>>(() => new Set());
  const [isSaving, setIsSaving] = useState(false);
  const [exitOpen, setExitOpen] = useState(false);

  const rates = props.rates ?? NO_RATES;
  const summary = useMemo(
    () => summarize(rows, kind, portfolioCurrency, rates),
    [rows, kind, portfolioCurrency, rates],
  );
  const dirtyRows = dirtyCount(rows);

  const commitRows = useCallback(
    (next: BulkEntryRow<T>[]) => setRows((previous) => applyCommittedChange(previous, next, kind, portfolioCurrency)),
    [kind, portfolioCurrency],
  );
  const addRow = () => setRows((current) => [...current, newRow()]);
  const copySelected = () => {
    if (selected.size === 0) return;
    setRows((current) => copySelectedRows(current, selected, kind, portfolioCurrency));
    notices?.copied(selected.size);
    setSelected(new Set());
  };
  const markSelected = () => {
    if (!isEditMode || selected.size === 0) return;
    setRows((current) => markSelectedRows(current, selected));
    notices?.marked(selected.size);
    setSelected(new Set());
  };

  // A save may end after the grid was left; it must not close a grid the
  // page has opened since. Its notice still shows, as notices outlive the grid.
  const isMounted = useRef(true);
  useEffect(() => {
    isMounted.current = true;
    return () => {
      isMounted.current = false;
    };
  }, []);

  // The keys read the latest committed rows and state through this ref.
  const latest = useRef({ rows, isSaving, exitOpen });
  latest.current = { rows, isSaving, exitOpen };

  const save = useCallback(async () => {
    const current = latest.current.rows;
    if (latest.current.isSaving) return;
    if (isEditMode && dirtyCount(current) === 0) {
      notices?.nothingToSave();
      return;
    }
    const plan = isEditMode ? editModeEntries(current, kind) : createModeEntries(current, kind);
    // With nothing to send there is nothing to save; in edit mode the faulty
    // edits then stay in the grid to be corrected rather than closed away.
    if (plan.length === 0 && (!isEditMode || hasUnsendableEdits(current, kind))) return;
    const entries = plan.map(({ entry }) => entry);
    setIsSaving(true);
    latest.current.isSaving = true;
    try {
      const result = await onSave(entries);
      const recordsSent = entries.filter((entry) => !('isMarkedForDeletion' in entry)).length;
      if (result.success) {
        notices?.saved(recordsSent, isEditMode);
        if (isMounted.current) onClose();
      } else {
        const { carriedOut } = result;
        if (carriedOut) {
          const remaining = withoutStoredRows(current, plan, carriedOut);
          const kept = new Set(remaining.map((row) => row.rowId));
          setRows(remaining);
          setSelected((ids) => new Set([...ids].filter((id) => kept.has(id))));
        }
        notices?.refused(result.error);
      }
    } catch (failure) {
      logger.error(props.failureLogText, failure);
      notices?.failed();
    } finally {
      latest.current.isSaving = false;
      setIsSaving(false);
    }
  }, [isEditMode, kind, notices, onClose, onSave, props.failureLogText]);

  const cancel = useCallback(() => {
    const current = latest.current.rows;
    if (current.some((row) => row.isDirty || isNamed(row, kind))) setExitOpen(true);
    else onClose();
  }, [kind, onClose]);

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if ((event.ctrlKey || event.metaKey) && event.key === 's') {
        event.preventDefault();
        const { rows: current, isSaving: busy } = latest.current;
        if (!busy && current.some((row) => isSavable(row, kind))) void save();
      } else if (event.key === 'Escape') {
        // Escape in an open cell editor drops that cell's edit and nothing more: the editor closes itself.
        if (event.target instanceof Element && event.target.closest('.rdg-editor-container')) return;
        event.preventDefault();
        if (!latest.current.exitOpen) cancel();
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [cancel, kind, save]);

  return (
    <div className="bulk-entry-container" data-session-id={session.sessionId}>
      <div className="bulk-entry-header">
        <h2 id={BULK_ENTRY_TITLE_ID} className="bulk-entry-title">
          {title}
          {isEditMode && ' (Edit Mode)'}
          {dirtyRows > 0 && <span className="bulk-entry-unsaved-dot" title="Unsaved changes" />}
        </h2>
        <button type="button" className="bulk-entry-close" title="Close" onClick={cancel}>
          ×
        </button>
      </div>
      <BulkEntryToolbar
        summary={summary}
        currency={portfolioCurrency}
        isSaving={isSaving}
        onSave={() => void save()}
        onCancel={cancel}
        onAddRow={addRow}
        onDeleteSelected={markSelected}
        onCopySelected={copySelected}
        selectedRowCount={selected.size}
        isEditMode={isEditMode}
        dirtyRowCount={dirtyRows}
      />
      <div className="bulk-entry-grid-area">
        <BulkEntryGrid
          rows={rows}
          columns={columns}
          onRowsChange={commitRows}
          selectedRows={selected}
          onSelectedRowsChange={setSelected}
          readOnly={isSaving}
        />
      </div>
      <BulkEntryExitDialog
        isOpen={exitOpen}
        hasUnsavedChanges={dirtyRows > 0}
        rowCount={dirtyRows}
        onConfirm={onClose}
        onCancel={() => setExitOpen(false)}
      />
    </div>
  );
}

/**
 * The full-window box a record page shows a bulk editor in. It holds the
 * keyboard like every dialog; its Escape belongs to the editor inside.
 */
export function BulkEntryBox({ children }: { children: React.ReactNode }) {
  return (
    <div className="bulk-entry-modal-overlay dialog-backdrop">
      <DialogFrame className="bulk-entry-modal-dialog" labelledBy={BULK_ENTRY_TITLE_ID} initialFocus='[role="grid"]'>
        {children}
      </DialogFrame>
    </div>
  );
}
