// A single package: one portfolio with its items and the user's tax-rate
// overrides, optionally limited by an expiry date.

import type { TaxRateOverrides } from '../../shared/store/taxSettingsStore';
import { decodeBase64Entry, readArchive, type PackageEntries } from './archive';
import { computePackageChecksum, isSingleChecksumValid } from './checksum';
import { isUsableIv } from './cipher';
import { paddedBase64ToBytes } from '../../shared/codec';
import { PACKAGE_FORMAT_VERSION } from './constants';
import { addCalendarDays, formatExpiryDate, isPackageExpired, validateExpiryDate } from './expiry';
import { parseMetadataEntry, type PackageMetadata, type RawPackageMetadata } from './metadata';
import { parseSinglePayload, type OpenedSinglePayload } from './packageRecords';
import { serializeSinglePayload, type PortfolioBundle } from './payload';
import { failureText, PackageRefusal } from './refusal';
import { parsePayloadJson, sealPayload, unsealPayload, writePackageArchive } from './sealing';

export interface SinglePackageOptions {
  appVersion?: string;
  taxRateOverrides?: TaxRateOverrides;
}

/** The opened payload with `expiresAt`: the package's expiry text, absent when it has none. */
export type OpenedPackage = OpenedSinglePayload & { expiresAt?: string };

export interface PackageImportResult {
  success: boolean;
  package?: OpenedPackage;
  error?: string;
}

const TAMPERED = 'Package integrity check failed: metadata has been tampered with';

/**
 * Base64 text of the archive; no `expiryDays`, no expiry. Raises the
 * validation message when the expiry is out of range.
 */
export async function exportEncryptedPackage(
  bundle: PortfolioBundle,
  password: string,
  expiryDays?: number | null,
  options: SinglePackageOptions = {},
): Promise<string> {
  const { portfolio, assets, liabilities, incomes, expenses } = bundle;
  const created = new Date();
  const createdAt = created.toISOString();
  let expiresAt: string | undefined;
  if (expiryDays !== undefined && expiryDays !== null) {
    const expiry = addCalendarDays(created, expiryDays);
    const check = validateExpiryDate(expiry, created);
    if (!check.valid) throw new Error(check.error);
    expiresAt = expiry.toISOString();
  }

  const payload = serializeSinglePayload({
    exportedAt: createdAt,
    expiresAt,
    appVersion: options.appVersion,
    portfolio,
    assets,
    liabilities,
    incomes,
    expenses,
    taxRateOverrides: options.taxRateOverrides,
  });
  const sealed = await sealPayload(payload, password);

  const unsigned: Omit<PackageMetadata, 'checksum'> = {
    version: PACKAGE_FORMAT_VERSION,
    portfolioName: portfolio.name,
    createdAt,
    expiresAt,
    assetCount: assets.length,
    liabilityCount: liabilities.length,
    incomeCount: incomes.length,
    expenseCount: expenses.length,
  };
  const metadata: PackageMetadata = { ...unsigned, checksum: await computePackageChecksum(unsigned) };

  return writePackageArchive(metadata, sealed);
}

function hasExpiry(metadata: RawPackageMetadata): boolean {
  return metadata.expiresAt !== undefined && metadata.expiresAt !== null && metadata.expiresAt !== '';
}

function refuseIfExpired(expiresAt: string): void {
  if (isPackageExpired(expiresAt)) {
    throw new PackageRefusal(
      `This export expired on ${formatExpiryDate(expiresAt)}. The portfolio owner can send a new export if needed.`,
    );
  }
}

/** Checks that need no password: integrity of the metadata, then its expiry. */
async function checkPlainMetadata(metadata: RawPackageMetadata): Promise<void> {
  if (!hasExpiry(metadata)) return;
  // Without a checksum an edited expiry could not be told from a genuine one.
  if (metadata.checksum === undefined || !(await isSingleChecksumValid(metadata))) {
    throw new PackageRefusal(TAMPERED);
  }
  refuseIfExpired(String(metadata.expiresAt));
}

async function readPayloadText(entries: PackageEntries, password: string): Promise<string> {
  const saltEntry = entries['salt.txt'];
  if (!saltEntry) throw new PackageRefusal('Invalid package: missing encryption data');
  const salt = decodeBase64Entry(saltEntry);
  const ivEntry = entries['iv.txt'];
  const iv = ivEntry ? decodeBase64Entry(ivEntry) : undefined;
  const dataEntry = entries['data.enc'];
  if (!dataEntry) throw new PackageRefusal('Invalid package: missing data');
  const ciphertext = decodeBase64Entry(dataEntry);

  // Without a whole IV decryption cannot run; no need to spend the key derivation.
  if (!isUsableIv(iv)) throw new PackageRefusal('Decryption failed: invalid password');
  const text = await unsealPayload(password, salt, iv, ciphertext);
  if (text === '') throw new PackageRefusal('Incorrect password');
  return text;
}

async function openSinglePackage(archiveBase64: string, password: string): Promise<OpenedPackage> {
  const entries = readArchive(paddedBase64ToBytes(archiveBase64));
  const metadata = parseMetadataEntry(entries);
  if (!metadata) throw new PackageRefusal('Invalid package: missing metadata');
  await checkPlainMetadata(metadata);

  const payload = parseSinglePayload(parsePayloadJson(await readPayloadText(entries, password)));
  const metadataExpiry = hasExpiry(metadata) ? String(metadata.expiresAt) : undefined;
  // The payload's expiry is the one that counts; the plain one must agree with it.
  if (payload.expiresAt !== undefined) {
    if (payload.expiresAt !== metadataExpiry) throw new PackageRefusal(TAMPERED);
    refuseIfExpired(payload.expiresAt);
  }
  const opened: OpenedPackage = { ...payload, expiresAt: metadataExpiry };
  if (metadataExpiry === undefined) delete opened.expiresAt;
  return opened;
}

/** Never raises: every failure is a result with its message. */
export async function importEncryptedPackage(archiveBase64: string, password: string): Promise<PackageImportResult> {
  try {
    return { success: true, package: await openSinglePackage(archiveBase64, password) };
  } catch (cause) {
    return { success: false, error: failureText(cause, 'Import failed: ') };
  }
}
