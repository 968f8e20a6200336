// The package section of the settings page: the dialogs of the flows.

import { BulkImportDialog } from './BulkImportDialog';
import { NewerVersionDialog } from './NewerVersionDialog';
import { PackagePasswordDialog } from './PackagePasswordDialog';
import { ReplacePortfolioDialog } from './ReplacePortfolioDialog';
import type { PackageFlows } from './usePackageFlows';

export function PackageFlowDialogs({ flows }: { flows: PackageFlows }) {
  return (
    <>
      <PackagePasswordDialog flows={flows} />
      <NewerVersionDialog flows={flows} />
      <ReplacePortfolioDialog flows={flows} />
      <BulkImportDialog flows={flows} />
    </>
  );
}
