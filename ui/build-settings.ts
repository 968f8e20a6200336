// Build settings of the page: values fixed when the page is built, read from
// Vite environment variables (VITE_*) with the product's defaults
// (build-defaults.ts). Test builds point the network services at loopback
// stubs through these.

import { buildSetting } from './build-defaults';

/** The exchange-rate service's endpoint (rates per 1 US dollar). */
export const EXCHANGE_RATE_API_URL = buildSetting(
  'VITE_EXCHANGE_RATE_API_URL',
  import.meta.env.VITE_EXCHANGE_RATE_API_URL,
);

// HMAC keys of the package checksums. They are not secrets (every copy of the
// program carries them); every build uses the same two values so that each
// installation verifies the packages of the others.
export const SINGLE_PACKAGE_CHECKSUM_KEY = buildSetting(
  'VITE_SINGLE_PACKAGE_CHECKSUM_KEY',
  import.meta.env.VITE_SINGLE_PACKAGE_CHECKSUM_KEY,
);
export const BULK_BACKUP_CHECKSUM_KEY = buildSetting(
  'VITE_BULK_BACKUP_CHECKSUM_KEY',
  import.meta.env.VITE_BULK_BACKUP_CHECKSUM_KEY,
);

// The maker's update service: base address (no trailing slash) and the
// environment whose latest version the program asks for.
export const VERSION_SERVICE_URL = buildSetting('VITE_VERSION_SERVICE_URL', import.meta.env.VITE_VERSION_SERVICE_URL);
export const VERSION_SERVICE_ENV = buildSetting('VITE_VERSION_SERVICE_ENV', import.meta.env.VITE_VERSION_SERVICE_ENV);

/** The product's download page, opened when an update reply names no address. */
export const DESKTOP_DOWNLOAD_URL = buildSetting(
  'VITE_DESKTOP_DOWNLOAD_URL',
  import.meta.env.VITE_DESKTOP_DOWNLOAD_URL,
);

// The maker's contact addresses shown in the support dialog.
export const SUPPORT_EMAIL_IT = buildSetting('VITE_SUPPORT_EMAIL_IT', import.meta.env.VITE_SUPPORT_EMAIL_IT);
export const SUPPORT_EMAIL_MEMBERSHIP = buildSetting(
  'VITE_SUPPORT_EMAIL_MEMBERSHIP',
  import.meta.env.VITE_SUPPORT_EMAIL_MEMBERSHIP,
);
