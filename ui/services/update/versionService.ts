// What the update service is asked and what it must answer: the address of
// the version query, the reply's schema and the version arithmetic.

import { z } from 'zod';

import { VERSION_SERVICE_ENV, VERSION_SERVICE_URL } from '../../build-settings';
import { VERSION_PLATFORMS } from './platform';

export const VERSION_CHECK_INTERVAL_MS = 3_600_000;
export const VERSION_CHECK_TIMEOUT_MS = 10_000;

export interface VersionServiceConfig {
  baseUrl: string;
  appSlug: string;
  envSlug: string;
}

export const VERSION_SERVICE_CONFIG: VersionServiceConfig = {
  baseUrl: VERSION_SERVICE_URL.replace(/\/+$/, ''),
  appSlug: 'ridgeward',
  envSlug: VERSION_SERVICE_ENV,
};

export { versionPlatformFor } from './platform';

function isAbsoluteUrl(text: string): boolean {
  try {
    new URL(text);
    return true;
  } catch {
    return false;
  }
}

export const VersionResponseSchema = z.looseObject({
  version: z.string().min(1),
  platform: z.enum(VERSION_PLATFORMS),
  updateUrl: z.string().refine(isAbsoluteUrl).optional(),
});

export type VersionResponse = z.infer<typeof VersionResponseSchema>;

export type VersionCheckResult = { success: true; data: VersionResponse } | { success: false };

export function buildVersionCheckUrl(platform: string, config: VersionServiceConfig = VERSION_SERVICE_CONFIG): string {
  return `${config.baseUrl}/api/v1/${config.appSlug}/${config.envSlug}/version?platform=${encodeURIComponent(platform)}`;
}

/** [major, minor, patch]; a piece that is not a number counts 0. */
export function parseVersionParts(text: string | null | undefined): [number, number, number] {
  if (!text || text.trim() === '') return [0, 0, 0];
  const pieces = text.split('.').map((piece) => {
    const value = Number(piece);
    return Number.isFinite(value) ? value : 0;
  });
  return [pieces[0] ?? 0, pieces[1] ?? 0, pieces[2] ?? 0];
}

export function compareVersions(a: string, b: string): 1 | -1 | 0 {
  const left = parseVersionParts(a);
  const right = parseVersionParts(b);
  for (let i = 0; i < 3; i++) {
    if (left[i]! > right[i]!) return 1;
    if (left[i]! < right[i]!) return -1;
  }
  return 0;
}

export function shouldPerformCheck(lastCheckTimestamp: number | null, now: number = Date.now()): boolean {
  return lastCheckTimestamp === null || now - lastCheckTimestamp >= VERSION_CHECK_INTERVAL_MS;
}
