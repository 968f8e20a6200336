// Checking a guide bundle against the content model, and deciding for which
// application versions it was written.

import type { z } from 'zod';

import { HelpContentSchema, type HelpContent } from './helpModel';

const PREFIX = 'Help content validation failed:';

function describeIssues(error: z.ZodError): string {
  return error.issues
    .map((issue) => (issue.path.length > 0 ? `${issue.path.join('.')}: ${issue.message}` : issue.message))
    .join('; ');
}

function withPrefix(error: unknown): Error {
  const message = error instanceof Error ? error.message : '';
  if (message.startsWith(PREFIX)) return error as Error;
  return new Error(`${PREFIX} ${message || 'unknown error'}`);
}

/** The bundle with its absent lists filled in; throws when any rule fails. */
export function validateHelpContent(raw: unknown): HelpContent {
  try {
    if (typeof raw === 'string') throw new Error(`${PREFIX} expected object, received string`);
    if (typeof raw !== 'object' || raw === null) throw new Error(`${PREFIX} expected object`);
    const copy: Record<string, unknown> = { ...raw };
    if (typeof copy.lastUpdated === 'string') copy.lastUpdated = new Date(copy.lastUpdated);
    const result = HelpContentSchema.safeParse(copy);
    if (!result.success) throw new Error(`${PREFIX} ${describeIssues(result.error)}`);
    return result.data;
  } catch (error) {
    throw withPrefix(error);
  }
}

function versionParts(version: string): [number, number, number] {
  const [major, minor, patch] = version.split('.').map(Number);
  return [major ?? 0, minor ?? 0, patch ?? 0];
}

/** Numeric order of major.minor.patch texts: -1, 0 or 1. */
export function compareHelpVersions(a: string, b: string): -1 | 0 | 1 {
  const left = versionParts(a);
  const right = versionParts(b);
  for (let i = 0; i < 3; i++) {
    const x = left[i] ?? 0;
    const y = right[i] ?? 0;
    if (x > y) return 1;
    if (x < y) return -1;
  }
  return 0;
}

export function isHelpContentCompatible(content: HelpContent, appVersion: string): boolean {
  if (compareHelpVersions(appVersion, content.minAppVersion) < 0) return false;
  if (content.maxAppVersion !== null && compareHelpVersions(appVersion, content.maxAppVersion) > 0) return false;
  return true;
}
