// Package files on disk: the host's file dialogs and file reads/writes around
// the package format. Every action answers with a result record and never
// raises (only a failing open dialog in selectPackageFile does).

import type { TaxRateOverrides } from '../shared/store/taxSettingsStore';
import { unreadableFieldNames } from '../shared/domain';
import { logger } from '../shared/logger';
import { invoke, invokeForBytes } from '../services/bridge';
import {
  exportBulkBackup,
  exportEncryptedPackage,
  getPackageFilename,
  importBulkBackup,
  importEncryptedPackage,
  isBulkPackageMetadata,
  readPackageMetadata,
  readPackageMetadataRaw,
  validatePackagePassword,
  type BulkImportResult,
  type BulkPackageMetadata,
  type OpenedBundle,
  type PackagePortfolio,
  type PortfolioBundle,
} from './encryptedPackage';
import { askSavePath, writeFileBytes, type FileFilter } from './hostFiles';
import { bytesToBase64, paddedBase64ToBytes } from '../shared/codec';
import { MAX_INFLATED_BYTES } from './package/archive';
import type { ExportResult } from './reportTypes';

export interface PeekedPackageMetadata {
  portfolioName: unknown;
  exportedAt: unknown;
  assetCount: unknown;
  liabilityCount: unknown;
}

/** What a package says about itself before any password is asked. */
export interface PackagePeekResult {
  success: boolean;
  isBulk?: boolean;
  metadata?: PeekedPackageMetadata;
  bulkMetadata?: BulkPackageMetadata;
  filePath?: string;
  error?: string;
}

export interface ImportedPackage {
  portfolio: PackagePortfolio;
  assets: OpenedBundle['assets'];
  liabilities: OpenedBundle['liabilities'];
  incomes: OpenedBundle['incomes'];
  expenses: OpenedBundle['expenses'];
  expiresAt?: string;
  appVersion?: string;
  taxRateOverrides?: TaxRateOverrides;
}

export interface PackageDecryptResult {
  success: boolean;
  data?: ImportedPackage;
  error?: string;
}

export interface PackageExportOptions {
  taxRateOverrides?: TaxRateOverrides;
  appVersion?: string;
}

const PACKAGE_FILTERS: FileFilter[] = [{ name: 'Ridgeward Package', extensions: ['rwpx'] }];
const BACKUP_FILTERS: FileFilter[] = [{ name: 'Encrypted Backup', extensions: ['rwpx'] }];
const INVALID_FILE = 'Invalid or corrupted package file';
const NOT_A_PACKAGE = 'Not a Ridgeward Package (.rwpx) file';

/**
 * The largest file read as a package: far above any package this program
 * writes (each write is bounded by the host's command limit, 64 MiB) and
 * above all that the package reader would unpack. A larger file (a video, a
 * disk image) is refused by the host before any of it is read.
 */
const MAX_PACKAGE_FILE_BYTES = 2 * MAX_INFLATED_BYTES;
/** How the host refuses a read above the stated limit. */
const READ_LIMIT_REFUSAL = /larger than the limit of \d+ bytes/;

class NotAPackageFile extends Error {}

function causeText(cause: unknown): string {
  return cause instanceof Error && cause.message ? cause.message : 'Unknown error';
}

/** A record's name as the user knows it: a portfolio's or item's name, an asset's description. */
function recordName(record: { name?: string; description?: string }): string {
  return record.name ?? record.description ?? '';
}

/**
 * Refuses a bundle holding a value that could not be read: a package is
 * written under its own password, so the stored text cannot travel, and a
 * guess in its place would be taken for the value on the other side.
 */
function unreadableMessage(bundles: readonly PortfolioBundle[]): string | undefined {
  for (const { portfolio, assets, liabilities, incomes, expenses } of bundles) {
    for (const record of [portfolio, ...assets, ...liabilities, ...incomes, ...expenses]) {
      const [field] = unreadableFieldNames(record);
      if (field) return `The ${field} of "${recordName(record)}" could not be read; correct it before exporting`;
    }
  }
  return undefined;
}

async function readPackageText(path: string): Promise<string> {
  try {
    return bytesToBase64(await invokeForBytes('plugin:fs|read_file', { path, maxBytes: MAX_PACKAGE_FILE_BYTES }));
  } catch (cause) {
    if (cause instanceof Error && READ_LIMIT_REFUSAL.test(cause.message)) throw new NotAPackageFile(NOT_A_PACKAGE);
    throw cause;
  }
}

export async function exportPackageToFile(
  bundle: PortfolioBundle,
  password: string,
  expiryDays: number | undefined,
  options: PackageExportOptions = {},
): Promise<ExportResult> {
  try {
    const strength = validatePackagePassword(password);
    if (!strength.valid) return { success: false, error: strength.errors.join('\n') };
    const unreadable = unreadableMessage([bundle]);
    if (unreadable) return { success: false, error: `Failed to export package: ${unreadable}` };
    const archive = await exportEncryptedPackage(bundle, password, expiryDays, options);
    const path = await askSavePath({
      defaultPath: getPackageFilename(bundle.portfolio),
      filters: PACKAGE_FILTERS,
      title: 'Save Encrypted Package',
    });
    if (!path) return { success: false, cancelled: true };
    await writeFileBytes(path, paddedBase64ToBytes(archive));
    return { success: true, message: `Encrypted package saved to ${path}` };
  } catch (cause) {
    logger.error('Encrypted package export error:', cause);
    return { success: false, error: `Failed to export package: ${causeText(cause)}` };
  }
}

function backupFilename(now: Date): string {
  return `Ridgeward_Backup_${now.toISOString().slice(0, 10)}.rwpx`;
}

export async function exportBulkBackupToFile(
  bundles: PortfolioBundle[],
  password: string,
  options: { appVersion?: string } = {},
): Promise<ExportResult> {
  try {
    const unreadable = unreadableMessage(bundles);
    if (unreadable) return { success: false, error: `Failed to export backup: ${unreadable}` };
    const archive = await exportBulkBackup(bundles, password, options);
    // The backup dialog carries no title.
    const chosen = await askSavePath({ defaultPath: backupFilename(new Date()), filters: BACKUP_FILTERS });
    if (!chosen) return { success: false, cancelled: true };
    await writeFileBytes(chosen, paddedBase64ToBytes(archive));
    return { success: true, message: 'Backup exported successfully' };
  } catch (cause) {
    logger.error('Bulk backup export error:', cause);
    return { success: false, error: `Failed to export backup: ${causeText(cause)}` };
  }
}

export async function peekPackageFile(path: string): Promise<PackagePeekResult> {
  if (!path.toLowerCase().endsWith('.rwpx')) {
    return { success: false, error: NOT_A_PACKAGE };
  }
  try {
    const text = await readPackageText(path);
    const raw = readPackageMetadataRaw(text);
    if (!raw) return { success: false, error: INVALID_FILE };
    if (isBulkPackageMetadata(raw)) {
      return { success: true, isBulk: true, bulkMetadata: raw as unknown as BulkPackageMetadata, filePath: path };
    }
    const metadata = readPackageMetadata(text);
    if (!metadata) return { success: false, error: INVALID_FILE };
    const { portfolioName, exportedAt, assetCount, liabilityCount } = metadata;
    return {
      success: true,
      isBulk: false,
      metadata: { portfolioName, exportedAt, assetCount, liabilityCount },
      filePath: path,
    };
  } catch (cause) {
    if (cause instanceof NotAPackageFile) return { success: false, error: NOT_A_PACKAGE };
    logger.error('Package peek error:', cause);
    return { success: false, error: `Failed to read package: ${causeText(cause)}` };
  }
}

/** A list answer from the dialog counts as a cancel: one file is asked for. */
export async function selectPackageFile(): Promise<PackagePeekResult> {
  const chosen = await invoke('plugin:dialog|open', {
    filters: PACKAGE_FILTERS,
    title: 'Select Package File',
    multiple: false,
  });
  if (typeof chosen !== 'string' || chosen === '') return { success: false, error: 'File selection cancelled' };
  return peekPackageFile(chosen);
}

export async function decryptPackageFile(path: string, password: string): Promise<PackageDecryptResult> {
  try {
    const result = await importEncryptedPackage(await readPackageText(path), password);
    if (!result.success || !result.package) return { success: false, error: result.error || 'Incorrect password' };
    const { portfolio, assets, liabilities, incomes, expenses, expiresAt, appVersion, taxRateOverrides } =
      result.package;
    return {
      success: true,
      data: { portfolio, assets, liabilities, incomes, expenses, expiresAt, appVersion, taxRateOverrides },
    };
  } catch (cause) {
    if (cause instanceof NotAPackageFile) return { success: false, error: NOT_A_PACKAGE };
    logger.error('Package decrypt error:', cause);
    return { success: false, error: causeText(cause) };
  }
}

export async function decryptBulkBackupFile(path: string, password: string): Promise<BulkImportResult> {
  try {
    return await importBulkBackup(await readPackageText(path), password);
  } catch (cause) {
    if (cause instanceof NotAPackageFile) return { success: false, error: NOT_A_PACKAGE };
    logger.error('Bulk package decrypt error:', cause);
    return { success: false, error: `Failed to decrypt bulk backup: ${causeText(cause)}` };
  }
}
