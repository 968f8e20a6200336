// Asks whether an imported package replaces the portfolio it was imported as before.

import { PackageLayer } from './PackageLayer';
import type { PackageFlows } from './usePackageFlows';

export function ReplacePortfolioDialog({ flows }: { flows: PackageFlows }) {
  const pending = flows.pendingReplace;
  if (!pending) return null;
  return (
    <PackageLayer label="Portfolio Already Exists" onCancel={flows.cancelReplace}>
      <h2 className="package-dialog-title package-dialog-title-gold">Portfolio Already Exists</h2>
      <div className="package-info-box">
        <div className="package-info-box-title">{pending.portfolio.name}</div>
        <div>This portfolio has already been imported.</div>
        <div>Would you like to replace it with this version?</div>
      </div>
      <div className="package-buttons">
        <button type="button" className="btn btn-secondary" onClick={flows.cancelReplace}>
          Cancel
        </button>
        <button type="button" className="btn btn-primary" onClick={() => void flows.replacePortfolio()}>
          Replace
        </button>
      </div>
    </PackageLayer>
  );
}
