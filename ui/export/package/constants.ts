// Fixed values of the package format. Other installations read what this one
// writes, so none of these may change without a new format version.

import { BULK_BACKUP_CHECKSUM_KEY, SINGLE_PACKAGE_CHECKSUM_KEY } from '../../build-settings';

export const PACKAGE_FORMAT_VERSION = '1.1.0';
export const PACKAGE_KDF_ITERATIONS = 100_000;
export const PACKAGE_KEY_BYTES = 32;
export const PACKAGE_SALT_BYTES = 16;
export const PACKAGE_IV_BYTES = 16;
export const MIN_EXPIRY_DAYS = 1;
export const MAX_EXPIRY_DAYS = 90;
export const PACKAGE_FILE_EXTENSION = '.rwpx';
/** The `expiresAt` of every bulk backup. */
export const BULK_NEVER_EXPIRES = 'never';

export { BULK_BACKUP_CHECKSUM_KEY, SINGLE_PACKAGE_CHECKSUM_KEY };
