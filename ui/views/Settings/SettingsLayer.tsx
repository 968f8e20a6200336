// The full-window layer of the page's dialogs and busy overlay: a dark
// backdrop and a centred panel. A click on the backdrop reports `onBackdrop`.

import { useEffect, useRef, type CSSProperties, type ReactNode } from 'react';

export interface SettingsLayerProps {
  label: string;
  onBackdrop?: () => void;
  panelClassName?: string;
  panelStyle?: CSSProperties;
  children: ReactNode;
}

export function SettingsLayer({ label, onBackdrop, panelClassName, panelStyle, children }: SettingsLayerProps) {
  return (
    <div className="settings-layer" onClick={onBackdrop}>
      <div
        className={`card settings-panel ${panelClassName ?? ''}`}
        style={panelStyle}
        role="dialog"
        aria-modal="true"
        aria-label={label}
        onClick={(event) => event.stopPropagation()}
      >
        {children}
      </div>
    </div>
  );
}

export function BusyOverlay({ text }: { text: string }) {
  const layer = useRef<HTMLDivElement>(null);
  // Focus leaves whatever control started the operation.
  useEffect(() => layer.current?.focus(), []);
  return (
    <div ref={layer} className="settings-layer" role="alert" aria-busy="true" tabIndex={-1}>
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
