// Which platform this page runs on, as the update service and the update
// dialog need it. The host's platform facts decide; a page without them (a
// plain browser) falls back to the web view's own platform text.

import { hostOsFacts } from '../bridge';
import { versionPlatformFor, type VersionPlatform } from './versionService';

export function currentVersionPlatform(): VersionPlatform {
  const facts = hostOsFacts();
  if (facts?.platform) return versionPlatformFor(facts.platform);
  return versionPlatformFor(typeof navigator === 'undefined' ? undefined : navigator.platform);
}
