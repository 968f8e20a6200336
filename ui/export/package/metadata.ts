// The plain metadata.json of a package: its two shapes, and reading it back
// without a password (to describe a package before it is opened).

import { readArchive, type PackageEntries } from './archive';
import { paddedBase64ToBytes, utf8Text } from '../../shared/codec';

/** metadata.json of a single package; the field order is the written order. */
export interface PackageMetadata {
  version: string;
  portfolioName: string;
  createdAt: string;
  expiresAt?: string;
  assetCount: number;
  liabilityCount: number;
  incomeCount: number;
  expenseCount: number;
  checksum: string;
}

/** metadata.json of a bulk backup; the field order is the written order. */
export interface BulkPackageMetadata {
  version: string;
  isBulk: true;
  portfolioCount: number;
  portfolioNames: string[];
  createdAt: string;
  expiresAt: string;
  totalAssetCount: number;
  totalLiabilityCount: number;
  totalIncomeCount: number;
  totalExpenseCount: number;
  checksum: string;
}

/** A metadata.json as found in a file: any JSON object, nothing checked. */
export type RawPackageMetadata = Record<string, unknown>;

export type PackageMetadataWithExportedAt = RawPackageMetadata & { exportedAt: unknown };

export function isJsonObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** undefined when the archive has no metadata.json; raises when it is not a JSON object. */
export function parseMetadataEntry(entries: PackageEntries): RawPackageMetadata | undefined {
  const bytes = entries['metadata.json'];
  if (!bytes) return undefined;
  const parsed: unknown = JSON.parse(utf8Text(bytes));
  if (!isJsonObject(parsed)) throw new Error('Package metadata is not a JSON object');
  return parsed;
}

export function isBulkPackageMetadata(metadata: unknown): metadata is RawPackageMetadata & { isBulk: true } {
  return isJsonObject(metadata) && metadata.isBulk === true;
}

/**
 * The parsed metadata.json, or null when the text is not a readable package.
 * Only metadata.json is unpacked: the encrypted data waits for the password.
 */
export function readPackageMetadataRaw(archiveBase64: string): RawPackageMetadata | null {
  try {
    return parseMetadataEntry(readArchive(paddedBase64ToBytes(archiveBase64), ['metadata.json'])) ?? null;
  } catch {
    return null;
  }
}

/** Like the raw reader, with `exportedAt`: the metadata's own when non-empty, else `createdAt`. */
export function readPackageMetadata(archiveBase64: string): PackageMetadataWithExportedAt | null {
  const metadata = readPackageMetadataRaw(archiveBase64);
  if (!metadata) return null;
  const ownExportedAt = metadata.exportedAt;
  const exportedAt = typeof ownExportedAt === 'string' && ownExportedAt !== '' ? ownExportedAt : metadata.createdAt;
  return { ...metadata, exportedAt };
}
