// The save of a form dialog: "Saving..." while it runs, the dialog closed
// when it succeeds, its failure's message shown when it fails; each only in
// the visit in which the save started (useDialogVisit).

import { useCallback, useRef, useState } from 'react';

import { noteMadeRecord } from '../dialog';
import { logger } from '../logger';
import { useDialogVisit } from './useDialogVisit';

// A save that creates answers the stored record; its id lets the focus follow it.
const isStoredRecord = (value: unknown): value is { id: string } =>
  typeof value === 'object' && value !== null && typeof (value as { id?: unknown }).id === 'string';

export interface DialogSave {
  isSaving: boolean;
  saveError: string;
  /** Runs `work` as the dialog's save; it never rejects. */
  save: (work: () => Promise<unknown>) => Promise<void>;
  /** Back to no save and no message, as the dialog opens. */
  reset: () => void;
}

/**
 * `failureText` stands where a failure has no message of its own; with
 * `logTag` (e.g. "[AssetModal]") each failure is logged under it.
 */
export function useDialogSave(isOpen: boolean, onClose: () => void, failureText: string, logTag?: string): DialogSave {
  const [isSaving, setIsSaving] = useState(false);
  const [saveError, setSaveError] = useState('');
  const onCloseRef = useRef(onClose);
  onCloseRef.current = onClose;
  const startVisit = useDialogVisit(isOpen);

  const save = async (work: () => Promise<unknown>) => {
    setIsSaving(true);
    setSaveError('');
    const isSameVisit = startVisit();
    try {
      const made = await work();
      if (isSameVisit()) {
        if (isStoredRecord(made)) noteMadeRecord(made.id);
        onCloseRef.current();
      }
    } catch (failure) {
      if (logTag) logger.error(`${logTag} Save failed:`, failure);
      if (isSameVisit()) setSaveError((failure instanceof Error && failure.message) || failureText);
    } finally {
      if (isSameVisit()) setIsSaving(false);
    }
  };

  const reset = useCallback(() => {
    setIsSaving(false);
    setSaveError('');
  }, []);

  return { isSaving, saveError, save, reset };
}
