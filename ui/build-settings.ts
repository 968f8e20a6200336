// Build settings of the page: values fixed when the page is built, read from
// Vite environment variables (VITE_*) with the product's defaults. Test builds
// point the network services at loopback stubs through these.

function setting(value: unknown, fallback: string): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

/** The exchange-rate service's endpoint (rates per 1 US dollar). */
export const EXCHANGE_RATE_API_URL = setting(
  import.meta.env.VITE_EXCHANGE_RATE_API_URL,
  'https://api.exchangerate-api.com/v4/latest/USD',
);

// HMAC keys of the package checksums. They are not secrets (every copy of the
// program carries them); every build uses the same two values so that each
// installation verifies the packages of the others.
export const SINGLE_PACKAGE_CHECKSUM_KEY = setting(
  import.meta.env.VITE_SINGLE_PACKAGE_CHECKSUM_KEY,
  'ridgeward-pkg-v1-sig',
);
export const BULK_BACKUP_CHECKSUM_KEY = setting(
  import.meta.env.VITE_BULK_BACKUP_CHECKSUM_KEY,
  'ridgeward-backup-v1-check',
);

// The maker's update service: base address (no trailing slash) and the
// environment whose latest version the program asks for.
export const VERSION_SERVICE_URL = setting(import.meta.env.VITE_VERSION_SERVICE_URL, 'https://updates.kelvane.com');
export const VERSION_SERVICE_ENV = setting(import.meta.env.VITE_VERSION_SERVICE_ENV, 'production');

/** The product's download page, opened when an update reply names no address. */
export const DESKTOP_DOWNLOAD_URL = setting(
  import.meta.env.VITE_DESKTOP_DOWNLOAD_URL,
  'https://kelvane.com/ridgeward/download',
);

// The maker's contact addresses shown in the support dialog.
export const SUPPORT_EMAIL_IT = setting(import.meta.env.VITE_SUPPORT_EMAIL_IT, 'support@kelvane.com');
export const SUPPORT_EMAIL_MEMBERSHIP = setting(
  import.meta.env.VITE_SUPPORT_EMAIL_MEMBERSHIP,
  'membership@kelvane.com',
);
