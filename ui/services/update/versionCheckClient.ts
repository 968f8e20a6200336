// Asks the update service for the latest version. Never fails: every problem
// on the way (offline, timeout, transport, status, body, schema) is a plain
// {success: false}.

import { boundedGet, hostHttpTransport, type HttpTransport } from './hostHttp';
import {
  buildVersionCheckUrl,
  VERSION_CHECK_TIMEOUT_MS,
  VERSION_SERVICE_CONFIG,
  VersionResponseSchema,
  type VersionCheckResult,
  type VersionServiceConfig,
} from './versionService';

/** A version reply is a few hundred bytes; anything near this is not one. */
export const MAX_VERSION_REPLY_BYTES = 64 * 1024;

export interface VersionCheckClient {
  checkVersion(platform: string): Promise<VersionCheckResult>;
}

export interface VersionCheckClientOptions {
  transport?: HttpTransport;
  config?: VersionServiceConfig;
  isOnline?: () => boolean;
  timeoutMs?: number;
}

function browserIsOnline(): boolean {
  return typeof navigator === 'undefined' || navigator.onLine !== false;
}

export function createVersionCheckClient(options: VersionCheckClientOptions = {}): VersionCheckClient {
  const transport = options.transport ?? hostHttpTransport;
  const config = options.config ?? VERSION_SERVICE_CONFIG;
  const isOnline = options.isOnline ?? browserIsOnline;
  const timeoutMs = options.timeoutMs ?? VERSION_CHECK_TIMEOUT_MS;

  return {
    async checkVersion(platform) {
      if (!isOnline()) return { success: false };
      try {
        const reply = await boundedGet(transport, buildVersionCheckUrl(platform, config), {
          headers: [['Accept', 'application/json']],
          timeoutMs,
          maxBodyBytes: MAX_VERSION_REPLY_BYTES,
        });
        if (reply.body === null) return { success: false };
        const parsed = VersionResponseSchema.safeParse(JSON.parse(new TextDecoder().decode(reply.body)));
        return parsed.success ? { success: true, data: parsed.data } : { success: false };
      } catch {
        return { success: false };
      }
    },
  };
}
