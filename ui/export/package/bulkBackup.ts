// A bulk backup: every portfolio of the installation in one archive. It never
// expires and carries no tax-rate overrides.

import { decodeBase64Entry, readArchive } from './archive';
import { computeBulkChecksum, isBulkChecksumValid } from './checksum';
import { isUsableIv } from './cipher';
import { paddedBase64ToBytes } from '../../shared/codec';
import { BULK_NEVER_EXPIRES, PACKAGE_FORMAT_VERSION } from './constants';
import { isBulkPackageMetadata, parseMetadataEntry, type BulkPackageMetadata } from './metadata';
import { parseBulkPortfolios, type OpenedBundle } from './packageRecords';
import { serializeBulkPayload, type PortfolioBundle } from './payload';
import { failureText, PackageRefusal } from './refusal';
import { parsePayloadJson, sealPayload, unsealPayload, writePackageArchive } from './sealing';

export interface BulkBackupOptions {
  appVersion?: string;
}

export interface BulkImportResult {
  success: boolean;
  packages?: OpenedBundle[];
  error?: string;
}

function total(bundles: readonly PortfolioBundle[], count: (bundle: PortfolioBundle) => number): number {
  return bundles.reduce((sum, bundle) => sum + count(bundle), 0);
}

/** Base64 text of the archive; one key derivation for all portfolios. */
export async function exportBulkBackup(
  bundles: PortfolioBundle[],
  password: string,
  options: BulkBackupOptions = {},
): Promise<string> {
  const createdAt = new Date().toISOString();
  const payload = serializeBulkPayload(bundles, createdAt, options.appVersion);
  const sealed = await sealPayload(payload, password);

  const unsigned: Omit<BulkPackageMetadata, 'checksum'> = {
    version: PACKAGE_FORMAT_VERSION,
    isBulk: true,
    portfolioCount: bundles.length,
    portfolioNames: bundles.map((bundle) => bundle.portfolio.name),
    createdAt,
    expiresAt: BULK_NEVER_EXPIRES,
    totalAssetCount: total(bundles, (bundle) => bundle.assets.length),
    totalLiabilityCount: total(bundles, (bundle) => bundle.liabilities.length),
    totalIncomeCount: total(bundles, (bundle) => bundle.incomes.length),
    totalExpenseCount: total(bundles, (bundle) => bundle.expenses.length),
  };
  const metadata: BulkPackageMetadata = { ...unsigned, checksum: await computeBulkChecksum(unsigned) };

  return writePackageArchive(metadata, sealed);
}

async function openBulkBackup(archiveBase64: string, password: string): Promise<OpenedBundle[]> {
  const entries = readArchive(paddedBase64ToBytes(archiveBase64));
  const metadata = parseMetadataEntry(entries);
  if (!metadata) throw new PackageRefusal('Invalid package: missing metadata');
  if (!isBulkPackageMetadata(metadata)) throw new PackageRefusal('Not a bulk backup package');
  if (metadata.checksum === undefined || !(await isBulkChecksumValid(metadata))) {
    throw new PackageRefusal('Package integrity check failed \u2014 metadata may have been tampered with');
  }

  const saltEntry = entries['salt.txt'];
  const ivEntry = entries['iv.txt'];
  const dataEntry = entries['data.enc'];
  if (!saltEntry || !ivEntry || !dataEntry) throw new PackageRefusal('Invalid package: missing encryption data');
  const salt = decodeBase64Entry(saltEntry);
  const iv = decodeBase64Entry(ivEntry);
  const ciphertext = decodeBase64Entry(dataEntry);
  if (!isUsableIv(iv)) throw new PackageRefusal('Invalid package: missing encryption data');

  const text = await unsealPayload(password, salt, iv, ciphertext);
  if (text === '') throw new PackageRefusal('Incorrect password or corrupted data');
  return parseBulkPortfolios(parsePayloadJson(text));
}

/** Never raises: every failure is a result with its message. */
export async function importBulkBackup(archiveBase64: string, password: string): Promise<BulkImportResult> {
  try {
    return { success: true, packages: await openBulkBackup(archiveBase64, password) };
  } catch (cause) {
    return { success: false, error: failureText(cause, 'Failed to import bulk backup: ') };
  }
}
