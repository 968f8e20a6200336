// Loads the guide stored in the page once per run: a private copy of the
// bundle, checked against the content model and kept for later visits.

import { invoke } from '../services/bridge';
import { HELP_CONTENT } from './content/helpContent';
import { isHelpContentCompatible, validateHelpContent } from './help-content-parser';
import type { HelpContent } from './helpModel';

export interface HelpContentServiceApi {
  load(): Promise<HelpContent>;
  /** The content once a load has succeeded, else null. */
  loaded(): HelpContent | null;
  /** The content's version, or undefined when it cannot be loaded. */
  getVersion(): Promise<string | undefined>;
  /** Whether the content suits appVersion (the running version when left out); false on any failure. */
  isCompatible(appVersion?: string): Promise<boolean>;
  clearCache(): void;
}

const runningAppVersion = () => invoke('plugin:app|version');

export function createHelpContentService(
  source: unknown = HELP_CONTENT,
  appVersion: () => Promise<string> = runningAppVersion,
): HelpContentServiceApi {
  let cached: HelpContent | null = null;

  async function load(): Promise<HelpContent> {
    if (cached) return cached;
    try {
      // A deep copy, so that nothing handed out shares structure with the stored bundle.
      const copy: unknown = structuredClone(source);
      if (typeof copy === 'object' && copy !== null && 'lastUpdated' in copy && typeof copy.lastUpdated === 'string') {
        copy.lastUpdated = new Date(copy.lastUpdated);
      }
      cached = validateHelpContent(copy);
      return cached;
    } catch (error) {
      const cause = error instanceof Error && error.message ? error.message : 'Unknown error';
      throw new Error(`Failed to load help content: ${cause}`, { cause: error });
    }
  }

  return {
    load,
    loaded: () => cached,
    async getVersion() {
      try {
        return (await load()).version;
      } catch {
        return undefined;
      }
    },
    async isCompatible(version?: string) {
      try {
        const content = await load();
        return isHelpContentCompatible(content, version ?? (await appVersion()));
      } catch {
        return false;
      }
    },
    clearCache() {
      cached = null;
    },
  };
}

/** The one guide service of the page. */
export const HelpContentService: HelpContentServiceApi = createHelpContentService();
