// The package file format: a password-protected ZIP archive (".rwpx") holding
// one portfolio, or a backup of all of them. Pure: it builds archives in
// memory as Base64 text and opens them back into records; choosing files and
// talking to the user belong to the package file actions.

export { compareAppVersions } from './package/appVersion';
export { computeBulkChecksum, computePackageChecksum } from './package/checksum';
export { getPackageFilename } from './package/filename';
export {
  isBulkPackageMetadata,
  readPackageMetadata,
  readPackageMetadataRaw,
  type BulkPackageMetadata,
} from './package/metadata';
export type { OpenedBundle, PackagePortfolio } from './package/packageRecords';
export { validatePackagePassword } from './package/password';
export type { PortfolioBundle } from './package/payload';
export { exportEncryptedPackage, importEncryptedPackage } from './package/singlePackage';
export { exportBulkBackup, importBulkBackup, type BulkImportResult } from './package/bulkBackup';
