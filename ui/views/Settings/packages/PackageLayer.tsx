// The backdrop and 400 px card that each package dialog opens in. Escape is
// the dialog's Cancel.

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
