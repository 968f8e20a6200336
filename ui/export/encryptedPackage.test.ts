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

function exportSingle(bundle: Bundle, expiryDays?: number, options?: Parameters<typeof exportEncryptedPackage>[3]) {
  return exportEncryptedPackage(bundle, PASSWORD, expiryDays, options);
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
      {
        name: 'no metadata.json',
        build: (a) => dropEntries(a, 'metadata'),
        error: 'Invalid package: missing metadata',
      },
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
    const expected = 'This export expired on Mar 21, 2026. The portfolio owner can send a new export if needed.';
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

describe('a tampered single package', () => {
  const TAMPERED = 'Package integrity check failed: metadata has been tampered with';
  const later = '2026-06-01T10:00:00.000Z';
  const resign = (metadata: Record<string, unknown>) => {
    const { checksum: _old, ...unsigned } = metadata;
    return JSON.parse(singleMetadataText(unsigned)) as Record<string, unknown>;
  };
  const cases: Array<{ name: string; edit: (metadata: Record<string, unknown>) => Record<string, unknown> }> = [
    { name: 'expiry edited, checksum kept', edit: (m) => ({ ...m, expiresAt: later }) },
    { name: 'expiry edited and checksum removed', edit: ({ checksum: _c, ...m }) => ({ ...m, expiresAt: later }) },
    { name: 'checksum removed', edit: ({ checksum: _c, ...m }) => m },
    // The checksum key ships with every copy, so a re-signed metadata must not lift the expiry either.
    { name: 'expiry edited and re-signed', edit: (m) => resign({ ...m, expiresAt: later }) },
    { name: 'expiry removed', edit: ({ expiresAt: _e, ...m }) => m },
    { name: 'expiry removed and re-signed', edit: ({ expiresAt: _e, ...m }) => resign(m) },
  ];

  it.each(cases)('$name: refused with the integrity message', async ({ edit }) => {
    const archive = await exportSingle(makeBundle('Family 2026'), 1);
    const result = await importEncryptedPackage(editMetadata(archive, edit), PASSWORD);
    expect(result).toEqual({ success: false, error: TAMPERED });
  });
});

type Payload = Record<string, unknown>;

function withPortfolio(payload: Payload, fields: Payload): Payload {
  return { ...payload, portfolio: { ...(payload.portfolio as Payload), ...fields } };
}

describe('records from a package are checked before anyone stores them', () => {
  /** A package in the current format whose payload is `bundle` changed by `edit`, as text. */
  function packageWith(editPayload: (payload: Payload) => Payload): string {
    const bundle = JSON.parse(JSON.stringify(makeBundle('Outside', 1))) as Payload;
    const payload = editPayload({ version: '1.1.0', exportedAt: NOW.toISOString(), ...bundle });
    const metadata = singleMetadataText({
      version: '1.1.0',
      portfolioName: 'Outside',
      createdAt: NOW.toISOString(),
      assetCount: 1,
      liabilityCount: 1,
      incomeCount: 1,
      expenseCount: 2,
    });
    // JSON text is patched so that a number too large for a double can be written (it parses as Infinity).
    const text = JSON.stringify(payload, null, 2).replace('"__HUGE__"', '1e999');
    return zipByHand({ metadata, ...sealByHand(text) });
  }
  const firstOf = (payload: Payload, list: string) => (payload[list] as Payload[])[0];
  const setIn = (list: string, field: string, value: unknown) => (payload: Payload) => {
    Object.assign(firstOf(payload, list) ?? {}, { [field]: value });
    return payload;
  };
  const removeIn = (list: string, field: string) => (payload: Payload) => {
    delete firstOf(payload, list)?.[field];
    return payload;
  };

  const invalid: Array<{ name: string; edit: (payload: Payload) => Payload; where: string }> = [
    { name: 'unknown asset category', edit: setIn('assets', 'category', 'GOLD_BARS'), where: 'assets[0].category' },
    { name: 'unsupported currency', edit: setIn('expenses', 'currency', 'XBT'), where: 'expenses[0].currency' },
    { name: 'infinite amount', edit: setIn('assets', 'marketValue', '__HUGE__'), where: 'assets[0].marketValue' },
    { name: 'amount as text', edit: setIn('incomes', 'amount', '8200'), where: 'incomes[0].amount' },
    { name: 'not a date', edit: setIn('liabilities', 'maturityDate', 'someday'), where: 'liabilities[0].maturityDate' },
    { name: 'no balance', edit: removeIn('liabilities', 'currentBalance'), where: 'liabilities[0].currentBalance' },
    { name: 'missing creation date', edit: removeIn('assets', 'createdAt'), where: 'assets[0].createdAt' },
    { name: 'portfolio without a name', edit: (p) => withPortfolio(p, { name: '' }), where: 'portfolio.name' },
    { name: 'items that are not a list', edit: (p) => ({ ...p, incomes: {} }), where: 'incomes' },
    // Regression: amounts of 1e308 passed and the dashboard showed 300-digit totals.
    { name: 'absurd asset value', edit: setIn('assets', 'marketValue', 1e308), where: 'assets[0].marketValue' },
    {
      name: 'absurd negative asset income',
      edit: setIn('assets', 'annualIncome', -1e300),
      where: 'assets[0].annualIncome',
    },
    {
      name: 'absurd liability balance',
      edit: setIn('liabilities', 'currentBalance', 1e16),
      where: 'liabilities[0].currentBalance',
    },
    { name: 'absurd expense amount', edit: setIn('expenses', 'amount', 1e308), where: 'expenses[0].amount' },
  ];

  it.each(invalid)('$name: "Import failed: " naming where', async ({ edit, where }) => {
    const result = await importEncryptedPackage(packageWith(edit), PASSWORD);
    expect(result.success).toBe(false);
    expect(result.package).toBeUndefined();
    expect(result.error?.startsWith(`Import failed: ${where}: `)).toBe(true);
  });

  // Regression: the program stores texts beyond their declared limits (a duplicate's name, a grid's
  // custom type), and its own packages and backups then failed to reopen.
  const overLong: Array<{ list: string; field: string; limit: number }> = [
    { list: 'portfolio', field: 'name', limit: 100 },
    { list: 'portfolio', field: 'ownerName', limit: 100 },
    { list: 'portfolio', field: 'description', limit: 500 },
    { list: 'assets', field: 'description', limit: 200 },
    { list: 'assets', field: 'assetType', limit: 100 },
    { list: 'assets', field: 'assetTypeDescription', limit: 200 },
    { list: 'assets', field: 'notes', limit: 5000 },
    { list: 'liabilities', field: 'name', limit: 200 },
    { list: 'incomes', field: 'description', limit: 1000 },
    { list: 'expenses', field: 'notes', limit: 2000 },
  ];

  it.each(overLong)('accepts an over-long $list $field and cuts it to $limit', async ({ list, field, limit }) => {
    // A character beyond the Basic Multilingual Plane straddles the limit: it is dropped, not split.
    const text = `${'x'.repeat(limit - 1)}\u{1F600}${'y'.repeat(10)}`;
    const edit = list === 'portfolio' ? (p: Payload) => withPortfolio(p, { [field]: text }) : setIn(list, field, text);
    const result = await importEncryptedPackage(packageWith(edit), PASSWORD);
    expect(result.error).toBeUndefined();
    const record: Payload | undefined =
      list === 'portfolio' ? result.package?.portfolio : firstOf(result.package as unknown as Payload, list);
    expect(record?.[field]).toBe('x'.repeat(limit - 1));
  });

  it('keeps only supported codes with finite rates from 0 to 1 among the tax-rate overrides', async () => {
    const overrides = { USD: 0.2, CHF: 0, JPY: 1, XYZ: 0.1, EUR: 1.5, GBP: '0.1', SEK: -0.1, NOK: '__HUGE__' };
    const result = await importEncryptedPackage(
      packageWith((p) => ({ ...p, taxRateOverrides: overrides })),
      PASSWORD,
    );
    expect(result.package?.taxRateOverrides).toEqual({ USD: 0.2, CHF: 0, JPY: 1 });
  });

  it("keeps a portfolio's own import and expiry dates as text", async () => {
    const imported = { importedAt: '2026-03-01T00:00:00.000Z', expiresAt: '2026-05-01T00:00:00.000Z' };
    const result = await importEncryptedPackage(
      packageWith((p) => withPortfolio(p, imported)),
      PASSWORD,
    );
    expect(result.package?.portfolio).toMatchObject(imported);
  });
});

describe('bulk backup', () => {
  const TAMPERED = 'Package integrity check failed \u2014 metadata may have been tampered with';

  it('opens what it wrote: every portfolio in order, one compact payload, the metadata to the byte', async () => {
    const bundles = [makeBundle('A', 2), makeBundle('B', 3), makeBundle('Ünïcode ✓', 0)];
    const archive = await exportBulkBackup(bundles, PASSWORD, { appVersion: '1.14.0' });

    const result = await importBulkBackup(archive, PASSWORD);
    expect(result.error).toBeUndefined();
    expect(result.packages).toEqual(
      bundles.map((bundle) => ({ version: '1.1.0', exportedAt: NOW.toISOString(), appVersion: '1.14.0', ...bundle })),
    );

    expect(zipLayout(archive)).toEqual(
      ['metadata.json', 'data.enc', 'salt.txt', 'iv.txt'].map((name) => ({ name, method: 0 })),
    );
    const metadataText = unzipToEntries(archive).metadata ?? '';
    const metadata = JSON.parse(metadataText) as Record<string, unknown>;
    expect(metadataText).toBe(JSON.stringify(metadata, null, 2));
    const message = `1.1.0|bulk|3|A,B,Ünïcode ✓|${NOW.toISOString()}|never|5|3|3|6`;
    expect(metadata).toEqual({
      version: '1.1.0',
      isBulk: true,
      portfolioCount: 3,
      portfolioNames: ['A', 'B', 'Ünïcode ✓'],
      createdAt: NOW.toISOString(),
      expiresAt: 'never',
      totalAssetCount: 5,
      totalLiabilityCount: 3,
      totalIncomeCount: 3,
      totalExpenseCount: 6,
      checksum: hmacHex(BULK_KEY, message),
    });
    expect(Object.keys(metadata)).toEqual([
      'version',
      'isBulk',
      'portfolioCount',
      'portfolioNames',
      'createdAt',
      'expiresAt',
      'totalAssetCount',
      'totalLiabilityCount',
      'totalIncomeCount',
      'totalExpenseCount',
      'checksum',
    ]);

    const payloadText = decryptWithNode(archive, PASSWORD);
    const payload = JSON.parse(payloadText) as { portfolios: Array<Record<string, unknown>> } & Record<string, unknown>;
    expect(payloadText).toBe(JSON.stringify(payload));
    expect(Object.keys(payload)).toEqual(['version', 'exportedAt', 'isBulk', 'appVersion', 'portfolios']);
    expect(payload.portfolios.map((entry) => Object.keys(entry))).toEqual(
      bundles.map(() => [
        'version',
        'exportedAt',
        'appVersion',
        'portfolio',
        'assets',
        'liabilities',
        'incomes',
        'expenses',
      ]),
    );
  });

  const cases: Array<{
    name: string;
    build: (archive: string) => string | Promise<string>;
    password?: string;
    error: string | RegExp;
  }> = [
    { name: 'wrong password', build: (a) => a, password: 'Wrong-Password-1', error: 'Incorrect password' },
    { name: 'no metadata.json', build: (a) => dropEntries(a, 'metadata'), error: 'Invalid package: missing metadata' },
    { name: 'a single package', build: () => exportSingle(makeBundle('Solo')), error: 'Not a bulk backup package' },
    {
      name: 'isBulk as text',
      build: (a) => editMetadata(a, (m) => ({ ...m, isBulk: 'true' })),
      error: 'Not a bulk backup package',
    },
    { name: 'checksum removed', build: (a) => editMetadata(a, ({ checksum: _c, ...m }) => m), error: TAMPERED },
    {
      name: 'a portfolio renamed',
      build: (a) => editMetadata(a, (m) => ({ ...m, portfolioNames: ['A', 'Renamed'] })),
      error: TAMPERED,
    },
    {
      name: 'a field the checksum needs missing',
      build: (a) => editMetadata(a, ({ totalIncomeCount: _t, ...m }) => m),
      error: 'Failed to import bulk backup: Package metadata has no valid totalIncomeCount',
    },
    { name: 'no salt.txt', build: (a) => dropEntries(a, 'salt'), error: 'Invalid package: missing encryption data' },
    { name: 'no iv.txt', build: (a) => dropEntries(a, 'iv'), error: 'Invalid package: missing encryption data' },
    { name: 'no data.enc', build: (a) => dropEntries(a, 'data'), error: 'Invalid package: missing encryption data' },
    {
      name: 'an empty plaintext',
      build: (a) => zipByHand({ ...unzipToEntries(a), ...sealByHand('') }),
      error: 'Incorrect password or corrupted data',
    },
    {
      name: 'an invalid record',
      build: (a) => {
        const bundle = makeBundle('A');
        const assets = [{ ...bundle.assets[0], liquidity: 'SOMETIMES' }];
        const payload = { portfolios: [{ version: '1.1.0', exportedAt: NOW.toISOString(), ...bundle, assets }] };
        return zipByHand({ ...unzipToEntries(a), ...sealByHand(JSON.stringify(payload)) });
      },
      error: /^Failed to import bulk backup: portfolios\[0\]\.assets\[0\]\.liquidity: /,
    },
    { name: 'not an archive', build: () => 'AAAA', error: /^Failed to import bulk backup: .+/ },
  ];

  it.each(cases)('$name', async ({ build, password, error }) => {
    const archive = await exportBulkBackup([makeBundle('A'), makeBundle('B')], PASSWORD);
    const result = await importBulkBackup(await build(archive), password ?? PASSWORD);
    expect(result.success).toBe(false);
    expect(result.packages).toBeUndefined();
    if (typeof error === 'string') expect(result.error).toBe(error);
    else expect(result.error).toMatch(error);
  });
});
