// The package file format: a password-protected ZIP archive (".rwpx") holding
// one portfolio, or a backup of all of them. Pure: it builds archives in
// memory as Base64 text and opens them back into records; choosing files and
// talking to the user belong to the package file actions.

export {
  BULK_BACKUP_CHECKSUM_KEY,
  MAX_EXPIRY_DAYS,
  MIN_EXPIRY_DAYS,
  PACKAGE_FORMAT_VERSION,
  PACKAGE_IV_BYTES,
  PACKAGE_KDF_ITERATIONS,
  PACKAGE_KEY_BYTES,
  PACKAGE_SALT_BYTES,
  SINGLE_PACKAGE_CHECKSUM_KEY,
} from './package/constants';
export { compareAppVersions } from './package/appVersion';
export { computeBulkChecksum, computePackageChecksum } from './package/checksum';
export { derivePackageKey } from './package/cipher';
export { isPackageExpired, validateExpiryDate } from './package/expiry';
export { getPackageFilename } from './package/filename';
export {
  isBulkPackageMetadata,
  readPackageMetadata,
  readPackageMetadataRaw,
  type BulkPackageMetadata,
  type PackageMetadata,
} from './package/metadata';
export type { OpenedBundle, PackagePortfolio } from './package/packageRecords';
export { validatePackagePassword } from './package/password';
export type { BulkPackagePayload, PackagePayload, PortfolioBundle } from './package/payload';
export { exportEncryptedPackage, importEncryptedPackage, type PackageImportResult } from './package/singlePackage';
export { exportBulkBackup, importBulkBackup, type BulkImportResult } from './package/bulkBackup';
