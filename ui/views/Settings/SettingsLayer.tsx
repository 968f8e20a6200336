// The full-window layer of the page's dialogs and busy overlay: a dark
// backdrop and a centred panel. Escape and a click on the backdrop are the dialog's Cancel.

import { useRef, type CSSProperties, type ReactNode } from 'react';

import { DialogFrame, useFocusLayer } from '../../shared/dialog';

export interface SettingsLayerProps {
  label: string;
  /** Escape and a click on the backdrop: the dialog's Cancel. */
  onCancel: () => void;
  /** Enter in a one-line field, when the dialog's confirming action is available. */
  onSubmit?: (() => void) | undefined;
  panelClassName?: string;
  panelStyle?: CSSProperties;
  children: ReactNode;
}

export function SettingsLayer({ label, onCancel, onSubmit, panelClassName, panelStyle, children }: SettingsLayerProps) {
  return (
    <div className="settings-layer dialog-backdrop" onClick={onCancel}>
      <DialogFrame
        className={`card settings-panel ${panelClassName ?? ''}`}
        style={panelStyle}
        label={label}
        onCancel={onCancel}
        onSubmit={onSubmit}
      >
        {children}
      </DialogFrame>
    </div>
  );
}

export function BusyOverlay({ text }: { text: string }) {
  const layer = useRef<HTMLDivElement>(null);
  // Focus leaves whatever control started the operation, and comes back to it
  // (or goes on to the next dialog of the flow) when the operation ends.
  useFocusLayer(layer, { initialFocus: ':scope' });
  return (
    <div ref={layer} className="settings-layer dialog-backdrop" role="alert" aria-busy="true" tabIndex={-1}>
      <div className="card settings-busy">
        <div className="spinner" />
        <div className="settings-busy-text">{text}</div>
      </div>
    </div>
  );
}

export function DialogButtons({
  confirmText,
  onCancel,
  onConfirm,
  confirmDisabled,
  danger,
}: {
  confirmText: string;
  onCancel: () => void;
  onConfirm: () => void;
  confirmDisabled?: boolean;
  danger?: boolean;
}) {
  return (
    <div className="settings-dialog-buttons">
      <button type="button" className="btn btn-secondary" onClick={onCancel}>
        Cancel
      </button>
      <button
        type="button"
        className={danger ? 'btn settings-btn-danger' : 'btn btn-primary'}
        disabled={confirmDisabled}
        onClick={onConfirm}
      >
        {confirmText}
      </button>
    </div>
  );
}
