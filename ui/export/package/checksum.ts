// Integrity checksums of the plain metadata: HMAC-SHA256 over the metadata's
// fields joined with "|", written as lower-case hex. They catch edits of the
// metadata by hand; the keys are fixed build settings, not secrets.

import { bytesToHex, utf8Bytes } from '../../shared/codec';
import { BULK_BACKUP_CHECKSUM_KEY, SINGLE_PACKAGE_CHECKSUM_KEY } from './constants';
import type { BulkPackageMetadata, PackageMetadata } from './metadata';

/** The metadata fields of a single package that the checksum covers: all but itself. */
export type SingleChecksumFields = Omit<PackageMetadata, 'checksum'>;

/** The metadata fields of a bulk backup that the checksum covers ("bulk" stands for the flag). */
export type BulkChecksumFields = Omit<BulkPackageMetadata, 'checksum' | 'isBulk'>;

async function hmacSha256Hex(keyText: string, message: string): Promise<string> {
  const key = await crypto.subtle.importKey('raw', utf8Bytes(keyText), { name: 'HMAC', hash: 'SHA-256' }, false, [
    'sign',
  ]);
  return bytesToHex(new Uint8Array(await crypto.subtle.sign('HMAC', key, utf8Bytes(message))));
}

function singleChecksumMessage(fields: SingleChecksumFields): string {
  return [
    fields.version,
    fields.portfolioName,
    fields.createdAt,
    fields.expiresAt ?? '',
    fields.assetCount,
    fields.liabilityCount,
    fields.incomeCount,
    fields.expenseCount,
  ].join('|');
}

function bulkChecksumMessage(fields: BulkChecksumFields): string {
  return [
    fields.version,
    'bulk',
    fields.portfolioCount,
    fields.portfolioNames.join(','),
    fields.createdAt,
    fields.expiresAt,
    fields.totalAssetCount,
    fields.totalLiabilityCount,
    fields.totalIncomeCount,
    fields.totalExpenseCount,
  ].join('|');
}

export function computePackageChecksum(fields: SingleChecksumFields): Promise<string> {
  return hmacSha256Hex(SINGLE_PACKAGE_CHECKSUM_KEY, singleChecksumMessage(fields));
}

export function computeBulkChecksum(fields: BulkChecksumFields): Promise<string> {
  return hmacSha256Hex(BULK_BACKUP_CHECKSUM_KEY, bulkChecksumMessage(fields));
}

// Reading the covered fields back out of a metadata.json someone else wrote.

function textField(metadata: Record<string, unknown>, field: string): string {
  const value = metadata[field];
  if (typeof value !== 'string') throw new Error(`Package metadata has no valid ${field}`);
  return value;
}

function countField(metadata: Record<string, unknown>, field: string): number {
  const value = metadata[field];
  if (typeof value !== 'number' || !Number.isSafeInteger(value) || value < 0) {
    throw new Error(`Package metadata has no valid ${field}`);
  }
  return value;
}

/** Raises when a field the checksum needs is missing or of the wrong kind. */
function singleChecksumFieldsOf(metadata: Record<string, unknown>): SingleChecksumFields {
  const expiresAt = metadata.expiresAt;
  if (expiresAt !== undefined && typeof expiresAt !== 'string') {
    throw new Error('Package metadata has no valid expiresAt');
  }
  return {
    version: textField(metadata, 'version'),
    portfolioName: textField(metadata, 'portfolioName'),
    createdAt: textField(metadata, 'createdAt'),
    expiresAt,
    assetCount: countField(metadata, 'assetCount'),
    liabilityCount: countField(metadata, 'liabilityCount'),
    incomeCount: countField(metadata, 'incomeCount'),
    expenseCount: countField(metadata, 'expenseCount'),
  };
}

/** Raises when a field the checksum needs is missing or of the wrong kind. */
function bulkChecksumFieldsOf(metadata: Record<string, unknown>): BulkChecksumFields {
  const names = metadata.portfolioNames;
  if (!Array.isArray(names) || !names.every((name): name is string => typeof name === 'string')) {
    throw new Error('Package metadata has no valid portfolioNames');
  }
  return {
    version: textField(metadata, 'version'),
    portfolioCount: countField(metadata, 'portfolioCount'),
    portfolioNames: names,
    createdAt: textField(metadata, 'createdAt'),
    expiresAt: textField(metadata, 'expiresAt'),
    totalAssetCount: countField(metadata, 'totalAssetCount'),
    totalLiabilityCount: countField(metadata, 'totalLiabilityCount'),
    totalIncomeCount: countField(metadata, 'totalIncomeCount'),
    totalExpenseCount: countField(metadata, 'totalExpenseCount'),
  };
}

/** Exact comparison of the stored checksum with one recomputed from the fields. */
export async function isSingleChecksumValid(metadata: Record<string, unknown>): Promise<boolean> {
  return metadata.checksum === (await computePackageChecksum(singleChecksumFieldsOf(metadata)));
}

export async function isBulkChecksumValid(metadata: Record<string, unknown>): Promise<boolean> {
  return metadata.checksum === (await computeBulkChecksum(bulkChecksumFieldsOf(metadata)));
}
