import { createDecipheriv, pbkdf2Sync } from 'node:crypto';

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  exportBulkBackup,
  exportEncryptedPackage,
  importBulkBackup,
  importEncryptedPackage,
  readPackageMetadata,
  readPackageMetadataRaw,
} from './encryptedPackage';
import {
  BULK_KEY,
  PASSWORD,
  SINGLE_KEY,
  dropEntries,
  editMetadata,
  hmacHex,
  makeBundle,
  sealByHand,
  unzipToEntries,
  zipByHand,
  type Bundle,
} from './testing/packageFixtures';

const NOW = new Date('2026-03-20T10:00:00.000Z');

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(NOW);
});
afterEach(() => {
  vi.useRealTimers();
});

function exportSingle(bundle: Bundle, expiryDays?: number, options?: Parameters<typeof exportEncryptedPackage>[7]) {
  const { portfolio, assets, liabilities, incomes, expenses } = bundle;
  return exportEncryptedPackage(portfolio, assets, liabilities, incomes, expenses, PASSWORD, expiryDays, options);
}

/** Walks the local file headers: entry names and compression methods in file order. */
function zipLayout(archiveBase64: string): Array<{ name: string; method: number }> {
  const bytes = Buffer.from(archiveBase64, 'base64');
  const entries: Array<{ name: string; method: number }> = [];
  let offset = 0;
  while (bytes.readUInt32LE(offset) === 0x04034b50) {
    const method = bytes.readUInt16LE(offset + 8);
    const compressedSize = bytes.readUInt32LE(offset + 18);
    const nameLength = bytes.readUInt16LE(offset + 26);
    const extraLength = bytes.readUInt16LE(offset + 28);
    entries.push({ name: bytes.toString('utf8', offset + 30, offset + 30 + nameLength), method });
    offset += 30 + nameLength + extraLength + compressedSize;
  }
  return entries;
}

function decryptWithNode(archiveBase64: string, password: string): string {
  const entries = unzipToEntries(archiveBase64);
  const salt = Buffer.from(entries.salt ?? '', 'base64');
  const iv = Buffer.from(entries.iv ?? '', 'base64');
  expect(salt).toHaveLength(16);
  expect(iv).toHaveLength(16);
  const key = pbkdf2Sync(password, salt, 100_000, 32, 'sha256');
  const decipher = createDecipheriv('aes-256-cbc', key, iv);
  return Buffer.concat([decipher.update(Buffer.from(entries.data ?? '', 'base64')), decipher.final()]).toString('utf8');
}

function singleMetadataText(fields: Record<string, unknown>, key = SINGLE_KEY): string {
  const message = [
    fields.version,
    fields.portfolioName,
    fields.createdAt,
    fields.expiresAt ?? '',
    fields.assetCount,
    fields.liabilityCount,
    fields.incomeCount,
    fields.expenseCount,
  ].join('|');
  return JSON.stringify({ ...fields, checksum: hmacHex(key, message) }, null, 2);
}

describe('single package', () => {
  it('opens what it wrote, without expiry, with the records and their dates as they were', async () => {
    const bundle = makeBundle('Family 2026');
    const archive = await exportSingle(bundle, undefined, { appVersion: '1.14.0' });

    const result = await importEncryptedPackage(archive, PASSWORD);

    expect(result.error).toBeUndefined();
    expect(result.package).toEqual({
      version: '1.1.0',
      exportedAt: NOW.toISOString(),
      appVersion: '1.14.0',
      ...bundle,
    });
    expect(result.package?.portfolio.createdAt).toBeInstanceOf(Date);
    expect(result.package && 'expiresAt' in result.package).toBe(false);
    expect(readPackageMetadataRaw(archive)).not.toHaveProperty('expiresAt');
  });

  it('carries the expiry and the tax-rate overrides', async () => {
    const bundle = makeBundle('Family 2026');
    const archive = await exportSingle(bundle, 90, { taxRateOverrides: { USD: 0.15, GBP: 0 } });

    const result = await importEncryptedPackage(archive, PASSWORD);

    expect(result.success).toBe(true);
    expect(result.package?.expiresAt).toBe('2026-06-18T10:00:00.000Z');
    expect(result.package?.taxRateOverrides).toEqual({ USD: 0.15, GBP: 0 });
    expect(result.package).not.toHaveProperty('appVersion');
  });

  it('writes the format to the byte: entries, metadata and payload read with node crypto alone', async () => {
    const bundle = makeBundle('Family 2026', 3);
    const archive = await exportSingle(bundle, 30, { appVersion: '1.14.0', taxRateOverrides: { EUR: 0.25 } });

    expect(zipLayout(archive)).toEqual([
      { name: 'metadata.json', method: 0 },
      { name: 'data.enc', method: 0 },
      { name: 'salt.txt', method: 0 },
      { name: 'iv.txt', method: 0 },
    ]);

    const metadataText = unzipToEntries(archive).metadata ?? '';
    const metadata = JSON.parse(metadataText) as Record<string, unknown>;
    const { checksum: _checksum, ...unsigned } = metadata;
    expect(metadataText).toBe(singleMetadataText(unsigned));
    expect(Object.keys(metadata)).toEqual([
      'version',
      'portfolioName',
      'createdAt',
      'expiresAt',
      'assetCount',
      'liabilityCount',
      'incomeCount',
      'expenseCount',
      'checksum',
    ]);
    expect(unsigned).toEqual({
      version: '1.1.0',
      portfolioName: 'Family 2026',
      createdAt: '2026-03-20T10:00:00.000Z',
      expiresAt: '2026-04-19T10:00:00.000Z',
      assetCount: 3,
      liabilityCount: 1,
      incomeCount: 1,
      expenseCount: 2,
    });
    expect(metadata.checksum).toMatch(/^[0-9a-f]{64}$/);

    const payloadText = decryptWithNode(archive, PASSWORD);
    const payload = JSON.parse(payloadText) as Record<string, unknown>;
    expect(payloadText).toBe(JSON.stringify(payload, null, 2));
    expect(Object.keys(payload)).toEqual([
      'version',
      'exportedAt',
      'expiresAt',
      'appVersion',
      'portfolio',
      'assets',
      'liabilities',
      'incomes',
      'expenses',
      'taxRateOverrides',
    ]);
    expect(payload).toEqual({
      version: '1.1.0',
      exportedAt: '2026-03-20T10:00:00.000Z',
      expiresAt: '2026-04-19T10:00:00.000Z',
      appVersion: '1.14.0',
      ...(JSON.parse(JSON.stringify(bundle)) as object),
      taxRateOverrides: { EUR: 0.25 },
    });
    expect((payload.portfolio as Record<string, unknown>).updatedAt).toBe('2026-03-01T18:45:12.345Z');
  });

  it('opens a package written elsewhere: deflated entries in another order, no expiry, no extras', async () => {
    const bundle = makeBundle('Elsewhere', 1);
    const payload = JSON.stringify({ version: '1.0.9', exportedAt: '2026-02-01T08:00:00.000Z', ...bundle }, null, 2);
    const metadata = singleMetadataText({
      version: '1.0.9',
      portfolioName: 'Elsewhere',
      createdAt: '2026-02-01T08:00:00.000Z',
      assetCount: 1,
      liabilityCount: 1,
      incomeCount: 1,
      expenseCount: 2,
    });
    const archive = zipByHand({ metadata, ...sealByHand(payload) }, ['iv', 'data', 'metadata', 'salt'], 6);
    expect(zipLayout(archive).map((entry) => entry.method)).toEqual([8, 8, 8, 8]);

    const result = await importEncryptedPackage(archive, PASSWORD);

    expect(result.error).toBeUndefined();
    expect(result.package?.assets).toEqual(bundle.assets);
    expect(result.package?.portfolio.asOfDate).toEqual(bundle.portfolio.asOfDate);
  });

  it('refuses an expiry out of range with the validation message', async () => {
    const bundle = makeBundle('Family 2026');
    await expect(exportSingle(bundle, 0)).rejects.toThrow('Expiry date must be at least 1 day(s) in the future');
    await expect(exportSingle(bundle, 91)).rejects.toThrow('Expiry date cannot be more than 90 days in the future');
    await expect(exportSingle(bundle, 1)).resolves.toEqual(expect.any(String));
  });

  it('reads the plain metadata without a password, exportedAt falling back to createdAt', async () => {
    const archive = await exportSingle(makeBundle('Family 2026'));
    expect(readPackageMetadata(archive)).toMatchObject({
      portfolioName: 'Family 2026',
      createdAt: NOW.toISOString(),
      exportedAt: NOW.toISOString(),
    });
    const withOwn = editMetadata(archive, (metadata) => ({ ...metadata, exportedAt: '2026-01-01T00:00:00.000Z' }));
    expect(readPackageMetadata(withOwn)?.exportedAt).toBe('2026-01-01T00:00:00.000Z');

    const notJson = zipByHand({ metadata: '{"version": ' });
    for (const unreadable of ['not base64 at all!', Buffer.from('plain text').toString('base64'), notJson]) {
      expect(readPackageMetadataRaw(unreadable)).toBeNull();
      expect(readPackageMetadata(unreadable)).toBeNull();
    }
    expect(readPackageMetadataRaw(dropEntries(archive, 'metadata'))).toBeNull();
  });
});

/** A payload that is valid JSON but for one Latin-1 byte inside a text: bad UTF-8 must not be patched over. */
function payloadWithLatin1Byte(): Buffer {
  const bundle = makeBundle('Caf#');
  const text = JSON.stringify({ version: '1.1.0', exportedAt: NOW.toISOString(), ...bundle });
  const [before, after] = text.split('Caf#');
  return Buffer.concat([Buffer.from(`${before}Caf`), Buffer.from([0xe9]), Buffer.from(after ?? '')]);
}

describe('opening a single package', () => {
  const cases: Array<{ name: string; build: (archive: string) => string; password?: string; error: string | RegExp }> =
    [
      { name: 'wrong password', build: (a) => a, password: 'Wrong-Password-1', error: 'Incorrect password' },
      { name: 'no metadata.json', build: (a) => dropEntries(a, 'metadata'), error: 'Invalid package: missing metadata' },
      { name: 'no salt.txt', build: (a) => dropEntries(a, 'salt'), error: 'Invalid package: missing encryption data' },
      { name: 'no iv.txt', build: (a) => dropEntries(a, 'iv'), error: 'Decryption failed: invalid password' },
      { name: 'no data.enc', build: (a) => dropEntries(a, 'data'), error: 'Invalid package: missing data' },
      { name: 'not an archive', build: () => Buffer.from('hello').toString('base64'), error: /^Import failed: .+/ },
      {
        name: 'metadata that is not JSON',
        build: (a) => zipByHand({ ...unzipToEntries(a), metadata: '{oops' }),
        error: /^Import failed: .+/,
      },
      {
        name: 'an expiry with a field the checksum needs missing',
        build: (a) => editMetadata(a, ({ assetCount: _dropped, ...rest }) => rest),
        error: 'Import failed: Package metadata has no valid assetCount',
      },
      {
        name: 'an empty plaintext',
        build: (a) => zipByHand({ ...unzipToEntries(a), ...sealByHand('') }),
        error: 'Incorrect password',
      },
      {
        name: 'a plaintext that is not UTF-8',
        build: (a) => zipByHand({ ...unzipToEntries(a), ...sealByHand(payloadWithLatin1Byte()) }),
        error: 'Incorrect password',
      },
    ];

  it.each(cases)('$name', async ({ build, password, error }) => {
    const archive = await exportSingle(makeBundle('Family 2026'), 10);
    const result = await importEncryptedPackage(build(archive), password ?? PASSWORD);
    expect(result.success).toBe(false);
    expect(result.package).toBeUndefined();
    if (typeof error === 'string') expect(result.error).toBe(error);
    else expect(result.error).toMatch(error);
  });

  it('refuses an expired package before trying the password, at the expiry instant itself', async () => {
    const archive = await exportSingle(makeBundle('Family 2026'), 1);
    vi.setSystemTime(new Date('2026-03-21T10:00:00.000Z'));
    const expected = 'This export expired on 3/21/2026. The portfolio owner can send a new export if needed.';
    expect(await importEncryptedPackage(archive, PASSWORD)).toEqual({ success: false, error: expected });
    expect((await importEncryptedPackage(archive, 'Wrong-Password-1')).error).toBe(expected);
    vi.setSystemTime(new Date('2026-03-21T09:59:59.999Z'));
    expect((await importEncryptedPackage(archive, PASSWORD)).success).toBe(true);
  });

  it('is never refused for its version text', async () => {
    const archive = await exportSingle(makeBundle('Family 2026'));
    const edited = editMetadata(archive, (metadata) => ({ ...metadata, version: '9.9.9-next' }));
    expect((await importEncryptedPackage(edited, PASSWORD)).success).toBe(true);
  });
});
