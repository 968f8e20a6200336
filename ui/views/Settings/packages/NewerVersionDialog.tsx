// Asks before a package written by a newer version of the program is stored,
// so its warning stays on screen until the user has read it.

import { PackageConfirmation } from './PackageLayer';
import type { PackageFlows } from './usePackageFlows';

export function NewerVersionDialog({ flows }: { flows: PackageFlows }) {
  const pending = flows.pendingNewer;
  if (!pending) return null;
  return (
    <PackageConfirmation
      title="Newer App Version"
      portfolioName={pending.pkg.portfolio.name}
      confirmLabel="Import Anyway"
      onConfirm={() => void flows.importNewerPackage()}
      onCancel={flows.cancelNewerPackage}
    >
      <div>{pending.warning}</div>
      <div>Import it anyway?</div>
    </PackageConfirmation>
  );
}
