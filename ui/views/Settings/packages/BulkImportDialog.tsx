// The merge decision of a backup whose portfolios clash by name with existing ones.

import { countOf } from '../../../shared/format';
import { PackageLayer } from './PackageLayer';
import type { PackageFlows } from './usePackageFlows';

export function BulkImportDialog({ flows }: { flows: PackageFlows }) {
  const clashes = flows.clashingNames;
  if (!clashes) return null;
  const metadata = flows.bulkMetadata;
  const names = Array.isArray(metadata?.portfolioNames) ? metadata.portfolioNames : [];
  const clashing = new Set(clashes);
  const clashLine = `${countOf(clashes.length, 'portfolio', 'portfolios')} ${clashes.length === 1 ? 'already exists' : 'already exist'}.`;

  return (
    <PackageLayer label="Bulk Backup Import" onCancel={flows.cancelBulkImport}>
      <h2 className="package-dialog-title package-dialog-title-gold">Bulk Backup Import</h2>
      <p className="package-text-block">{`This backup contains ${countOf(metadata?.portfolioCount ?? names.length, 'portfolio', 'portfolios')}:`}</p>
      <ul className="package-name-list">
        {names.map((name, index) =>
          clashing.has(name) ? (
            <li key={index}>
              <span className="package-name-clash">{name}</span> (already exists)
            </li>
          ) : (
            <li key={index}>{name}</li>
          ),
        )}
      </ul>
      <p className="package-text-block">{`${clashLine}\n\nHow would you like to proceed?`}</p>
      <div className="package-buttons">
        <button type="button" className="btn btn-secondary" onClick={flows.cancelBulkImport}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" onClick={() => void flows.importBackup('duplicate')}>
          Import as Duplicates
        </button>
      </div>
      <button type="button" className="btn package-btn-danger" onClick={() => void flows.importBackup('overwrite')}>
        Overwrite Existing
      </button>
    </PackageLayer>
  );
}
