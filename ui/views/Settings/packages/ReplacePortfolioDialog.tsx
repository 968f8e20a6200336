// Asks whether an imported package replaces the portfolio it was imported as before.

import { PackageConfirmation } from './PackageLayer';
import type { PackageFlows } from './usePackageFlows';

export function ReplacePortfolioDialog({ flows }: { flows: PackageFlows }) {
  const pending = flows.pendingReplace;
  if (!pending) return null;
  return (
    <PackageConfirmation
      title="Portfolio Already Exists"
      portfolioName={pending.portfolio.name}
      confirmLabel="Replace"
      onConfirm={() => void flows.replacePortfolio()}
      onCancel={flows.cancelReplace}
    >
      <div>This portfolio has already been imported.</div>
      <div>Would you like to replace it with this version?</div>
    </PackageConfirmation>
  );
}
