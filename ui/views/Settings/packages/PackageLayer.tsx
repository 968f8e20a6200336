// The backdrop and 400 px card that each package dialog opens in, and the
// question about one package's portfolio that two of them ask. Escape is the
// dialog's Cancel.

import type { ReactNode } from 'react';

import { DialogFrame } from '../../../shared/dialog';

import './packageDialogs.css';

export interface PackageLayerProps {
  label: string;
  onCancel: () => void;
  /** Enter in a one-line field: the dialog's confirming action. */
  onSubmit?: () => void;
  children: ReactNode;
}

export function PackageLayer({ label, onCancel, onSubmit, children }: PackageLayerProps) {
  return (
    <div className="package-layer dialog-backdrop">
      <DialogFrame className="card package-dialog" label={label} onCancel={onCancel} onSubmit={onSubmit}>
        {children}
      </DialogFrame>
    </div>
  );
}

export interface PackageConfirmationProps {
  title: string;
  /** The portfolio the question is about. */
  portfolioName: string;
  /** The question's lines under the name. */
  children: ReactNode;
  confirmLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
}

export function PackageConfirmation({
  title,
  portfolioName,
  children,
  confirmLabel,
  onConfirm,
  onCancel,
}: PackageConfirmationProps) {
  return (
    <PackageLayer label={title} onCancel={onCancel}>
      <h2 className="package-dialog-title package-dialog-title-gold">{title}</h2>
      <div className="package-info-box">
        <div className="package-info-box-title">{portfolioName}</div>
        {children}
      </div>
      <div className="package-buttons">
        <button type="button" className="btn btn-secondary" onClick={onCancel}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" onClick={onConfirm}>
          {confirmLabel}
        </button>
      </div>
    </PackageLayer>
  );
}
