// Asks before a package written by a newer version of the program is stored,
// so its warning stays on screen until the user has read it.

import { PackageLayer } from './PackageLayer';
import type { PackageFlows } from './usePackageFlows';

export function NewerVersionDialog({ flows }: { flows: PackageFlows }) {
  const pending = flows.pendingNewer;
  if (!pending) return null;
  return (
    <PackageLayer label="Newer App Version" onCancel={flows.cancelNewerPackage}>
      <h2 className="package-dialog-title package-dialog-title-gold">Newer App Version</h2>
      <div className="package-info-box">
        <div className="package-info-box-title">{pending.pkg.portfolio.name}</div>
        <div>{pending.warning}</div>
        <div>Import it anyway?</div>
      </div>
      <div className="package-buttons">
        <button type="button" className="btn btn-secondary" onClick={flows.cancelNewerPackage}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" onClick={() => void flows.importNewerPackage()}>
          Import Anyway
        </button>
      </div>
    </PackageLayer>
  );
}
