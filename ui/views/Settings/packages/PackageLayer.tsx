// The backdrop and 400 px card that each package dialog opens in.

import type { ReactNode } from 'react';

import './packageDialogs.css';

export function PackageLayer({ label, children }: { label: string; children: ReactNode }) {
  return (
    <div className="package-layer">
      <div className="card package-dialog" role="dialog" aria-modal="true" aria-label={label}>
        {children}
      </div>
    </div>
  );
}
