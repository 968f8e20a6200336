// Package flows of the settings page (export, backup, import of .rwpx files).
//
// How the settings page uses them:
//   const flows = usePackageFlows({ setBusy, post, appVersion });
//   useDroppedPackageFile(flows.takeDroppedFile);
//   cards: "Export Encrypted Package" -> flows.openExportDialog,
//          "Backup All Portfolios"    -> flows.openBackupDialog,
//          "Import Ridgeward Package" -> flows.chooseFileToImport
//   and render <PackageFlowDialogs flows={flows} /> once in the page.
// setBusy(text | null) drives the page's busy overlay, post(toast) its notice slot.

export { PackageFlowDialogs } from './PackageFlowDialogs';
export { useDroppedPackageFile } from './useDroppedPackageFile';
export { usePackageFlows } from './usePackageFlows';
