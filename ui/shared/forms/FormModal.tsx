// The frame of the portfolio and record dialogs: the backdrop, the title
// with its close button, the fields, a failed save's message, and Cancel and
// the save button. Structure and classes as global.css describes them.

import type { FormEvent, ReactNode } from 'react';

import { DialogFrame } from '../dialog';
import { UNREADABLE_FIELD_HINT } from '../format';

export interface FormModalProps {
  titleId: string;
  title: string;
  /** The narrow dialog with one column of fields (the portfolio dialog). */
  narrow?: boolean;
  /** The save button's text when not saving. */
  saveLabel: string;
  isSaving: boolean;
  /** A failed save's message; nothing is shown while empty. */
  saveError: string;
  onSubmit: (event: FormEvent) => void;
  onClose: () => void;
  children: ReactNode;
}

export function FormModal({
  titleId,
  title,
  narrow = false,
  saveLabel,
  isSaving,
  saveError,
  onSubmit,
  onClose,
  children,
}: FormModalProps) {
  return (
    <div className="form-modal-overlay dialog-backdrop" onClick={onClose}>
      <DialogFrame
        className={narrow ? 'form-modal-dialog form-modal-dialog-sm' : 'form-modal-dialog'}
        labelledBy={titleId}
        onCancel={onClose}
        busy={isSaving}
      >
        <form onSubmit={onSubmit} noValidate>
          <div className="form-modal-header">
            <h2 id={titleId} className="form-modal-title">
              {title}
            </h2>
            <button type="button" className="form-modal-close" aria-label="Close" disabled={isSaving} onClick={onClose}>
              ×
            </button>
          </div>
          <div className={narrow ? 'form-modal-body' : 'form-modal-body form-modal-body--two-column'}>
            {children}
            {saveError && (
              <div className={narrow ? 'form-modal-error' : 'form-modal-error form-modal-field--full'} role="alert">
                {saveError}
              </div>
            )}
          </div>
          <div className="form-modal-footer">
            <button type="button" className="form-modal-cancel" disabled={isSaving} onClick={onClose}>
              Cancel
            </button>
            <button type="submit" className="form-modal-save" disabled={isSaving}>
              {isSaving ? 'Saving...' : saveLabel}
            </button>
          </div>
        </form>
      </DialogFrame>
    </div>
  );
}

export interface FormFieldProps {
  id: string;
  caption: ReactNode;
  error?: string | null | undefined;
  /** Spans both columns of a two-column dialog. */
  full?: boolean;
  /** The field's stored value could not be read, and no new one was typed. */
  unread?: boolean;
  children: ReactNode;
}

/** A labelled field of a form dialog, with its error under it. */
export function FormField({ id, caption, error, full = false, unread = false, children }: FormFieldProps) {
  return (
    <div className={full ? 'form-modal-field form-modal-field--full' : 'form-modal-field'}>
      <label className="form-modal-label" htmlFor={id}>
        {caption}
      </label>
      {children}
      {unread && <div className="form-modal-field-unread">{UNREADABLE_FIELD_HINT}</div>}
      {error && <div className="form-modal-field-error">{error}</div>}
    </div>
  );
}

/** A caption with the required-field marker. */
export const required = (caption: string) => (
  <>
    {caption} <span className="form-modal-required">*</span>
  </>
);

/** The class of a text or amount input, marked while its field has an error. */
export const inputClass = (error: string | null | undefined) =>
  error ? 'form-modal-input form-modal-input--error' : 'form-modal-input';
