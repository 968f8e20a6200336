// The release values of the page's build settings and the rule that reads a
// setting. Shared by the page (build-settings.ts) and by the build itself,
// which tells the hosts the origins the page fetches from (vite.config.ts);
// so this module reads no environment of its own.

export const RELEASE_BUILD_SETTINGS = {
  VITE_EXCHANGE_RATE_API_URL: 'https://api.exchangerate-api.com/v4/latest/USD',
  VITE_SINGLE_PACKAGE_CHECKSUM_KEY: 'ridgeward-pkg-v1-sig',
  VITE_BULK_BACKUP_CHECKSUM_KEY: 'ridgeward-backup-v1-check',
  VITE_VERSION_SERVICE_URL: 'https://updates.kelvane.com',
  VITE_VERSION_SERVICE_ENV: 'production',
  VITE_DESKTOP_DOWNLOAD_URL: 'https://kelvane.com/ridgeward/download',
  VITE_SUPPORT_EMAIL_IT: 'support@kelvane.com',
  VITE_SUPPORT_EMAIL_MEMBERSHIP: 'membership@kelvane.com',
} as const;

export type BuildSettingName = keyof typeof RELEASE_BUILD_SETTINGS;

/** The setting's value as built: the variable when it holds text, else the release value. */
export function buildSetting(name: BuildSettingName, value: unknown): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : RELEASE_BUILD_SETTINGS[name];
}
