// Which platform this page runs on, as the update service and the update
// dialog need it. The host's platform facts decide; a page without them (a
// plain browser) falls back to the web view's own platform text. Kept apart
// from the version service and its reply schema: the lock screen's update
// dialog needs it in the first script.

import { hostOsFacts } from '../bridge';

export const VERSION_PLATFORMS = ['ios', 'android', 'macos', 'windows', 'default'] as const;
export type VersionPlatform = (typeof VERSION_PLATFORMS)[number];

/**
 * The platform the service is asked about. Only Windows and macOS have a
 * store of their own; every other system gets the generic download ("default").
 */
export function versionPlatformFor(systemPlatform: string | undefined): VersionPlatform {
  const name = (systemPlatform ?? '').toLowerCase();
  if (name.startsWith('win')) return 'windows';
  if (name === 'macos' || name === 'darwin' || name.startsWith('mac')) return 'macos';
  return 'default';
}

export function currentVersionPlatform(): VersionPlatform {
  const facts = hostOsFacts();
  if (facts?.platform) return versionPlatformFor(facts.platform);
  return versionPlatformFor(typeof navigator === 'undefined' ? undefined : navigator.platform);
}
