import { afterEach, describe, expect, it, vi } from 'vitest';

import {
  compareAppVersions,
  computeBulkChecksum,
  computePackageChecksum,
  getPackageFilename,
  isBulkPackageMetadata,
  validatePackagePassword,
} from '../encryptedPackage';
import { BULK_KEY, SINGLE_KEY, hmacHex } from '../testing/packageFixtures';

afterEach(() => {
  vi.useRealTimers();
});

describe('checksums', () => {
  const single = {
    version: '1.1.0',
    portfolioName: 'Family 2026',
    createdAt: '2026-03-20T10:00:00.000Z',
    assetCount: 3,
    liabilityCount: 1,
    incomeCount: 2,
    expenseCount: 4,
  };

  it('signs the single-package fields joined with "|", an absent expiry as an empty field', async () => {
    const expiresAt = '2026-06-18T10:00:00.000Z';
    expect(await computePackageChecksum({ ...single, expiresAt })).toBe(
      hmacHex(SINGLE_KEY, '1.1.0|Family 2026|2026-03-20T10:00:00.000Z|2026-06-18T10:00:00.000Z|3|1|2|4'),
    );
    expect(await computePackageChecksum(single)).toBe(
      hmacHex(SINGLE_KEY, '1.1.0|Family 2026|2026-03-20T10:00:00.000Z||3|1|2|4'),
    );
  });

  it('signs the bulk fields with the names joined by "," and its own key', async () => {
    const checksum = await computeBulkChecksum({
      version: '1.1.0',
      portfolioCount: 2,
      portfolioNames: ['A', 'B'],
      createdAt: '2026-03-20T10:00:00.000Z',
      expiresAt: 'never',
      totalAssetCount: 5,
      totalLiabilityCount: 2,
      totalIncomeCount: 0,
      totalExpenseCount: 1,
    });
    expect(checksum).toBe(hmacHex(BULK_KEY, '1.1.0|bulk|2|A,B|2026-03-20T10:00:00.000Z|never|5|2|0|1'));
  });
});

describe('getPackageFilename', () => {
  it.each([
    ['Q1 / 2026 (final)', 'Q1___2026__final__Mar 20, 2026.rwpx'],
    ['Family Office', 'Family_Office_Mar 20, 2026.rwpx'],
    ['Café 💰', 'Caf_____Mar 20, 2026.rwpx'], // é and the blank give one each, the emoji (two UTF-16 units) two
    ['../etc/passwd', '___etc_passwd_Mar 20, 2026.rwpx'],
    ['', '_Mar 20, 2026.rwpx'],
  ])('%j gives %j', (name, expected) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-03-20T10:00:00.000Z'));
    expect(getPackageFilename({ name })).toBe(expected);
  });
});

describe('compareAppVersions', () => {
  it.each([
    ['1.10.0', '1.9.9', 1],
    ['1.2', '1.2.0', 0],
    ['1.14.0', '1.14.1', -1],
    ['2', '10', -1],
    ['1.14.0', '1.14.0', 0],
    ['1.x.5', '1.0.4', 1], // the part that is no number decides nothing
    ['1.0.0-beta', '1.0.0', 0],
    ['', '0.0', 0],
  ])('%s against %s is %i', (a, b, expected) => {
    expect(compareAppVersions(a, b)).toBe(expected);
    expect(compareAppVersions(b, a)).toBe(expected === 0 ? 0 : -expected);
  });
});

describe('validatePackagePassword', () => {
  const SHORT = 'Password must be at least 8 characters';
  const UPPER = 'Password must contain at least one uppercase letter';
  const LOWER = 'Password must contain at least one lowercase letter';
  const DIGIT = 'Password must contain at least one number';
  it.each([
    ['Harbor-Lights-2026', []],
    ['Abcdefg1', []],
    ['abcdefgh', [UPPER, DIGIT]],
    ['', [SHORT, UPPER, LOWER, DIGIT]],
    ['Ab1', [SHORT]],
    ['ÄÖÜÉÈÀÇabc1', [UPPER]], // only A to Z count as capitals
    ['ABCDEFG1', [LOWER]],
    ['١٢٣Abcdefg', [DIGIT]], // Arabic-Indic digits are not 0 to 9
  ])('%j', (password, errors) => {
    expect(validatePackagePassword(password)).toEqual({ valid: errors.length === 0, errors });
  });
});

describe('isBulkPackageMetadata', () => {
  it.each([
    [{ isBulk: true }, true],
    [{ isBulk: 'true' }, false],
    [{ isBulk: 1 }, false],
    [{}, false],
    [null, false],
    [[true], false],
  ])('%j is %s', (metadata, expected) => {
    expect(isBulkPackageMetadata(metadata)).toBe(expected);
  });
});
