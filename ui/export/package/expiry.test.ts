// Expiry days are local calendar days; New York changes its clocks on
// 8 March and 1 November 2026, so one "day" there is 23 or 25 hours long.
import { afterAll, afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { exportEncryptedPackage, getPackageFilename, readPackageMetadataRaw } from '../encryptedPackage';
import { isPackageExpired, validateExpiryDate } from './expiry';
import { PASSWORD, makeBundle } from '../testing/packageFixtures';

const zoneBefore = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'America/New_York';
});
afterAll(() => {
  if (zoneBefore === undefined) delete process.env.TZ;
  else process.env.TZ = zoneBefore;
});
afterEach(() => {
  vi.useRealTimers();
});

const TOO_SOON = 'Expiry date must be at least 1 day(s) in the future';
const TOO_LATE = 'Expiry date cannot be more than 90 days in the future';

describe('validateExpiryDate across daylight-saving changes', () => {
  const springFrom = new Date('2026-03-07T17:00:00.000Z'); // noon EST, the day before clocks go forward
  const autumnFrom = new Date('2026-10-31T16:00:00.000Z'); // noon EDT, the day before clocks go back
  const cases: Array<[string, Date, string, string | undefined]> = [
    ['next local noon, 23 h later', springFrom, '2026-03-08T16:00:00.000Z', undefined],
    ['a moment before next local noon', springFrom, '2026-03-08T15:59:59.999Z', TOO_SOON],
    ['90 days on, local noon', springFrom, '2026-06-05T16:00:00.000Z', undefined],
    ['just past 90 days', springFrom, '2026-06-05T16:00:00.001Z', TOO_LATE],
    ['24 h later is not yet a day', autumnFrom, '2026-11-01T16:00:00.000Z', TOO_SOON],
    ['next local noon, 25 h later', autumnFrom, '2026-11-01T17:00:00.000Z', undefined],
    ['the same instant', autumnFrom, '2026-10-31T16:00:00.000Z', TOO_SOON],
  ];

  it.each(cases)('%s', (_name, from, expiry, error) => {
    expect(validateExpiryDate(new Date(expiry), from)).toEqual(error ? { valid: false, error } : { valid: true });
  });

  it.each([
    [1, '2026-03-08T16:00:00.000Z'],
    [90, '2026-06-05T16:00:00.000Z'],
  ])('a package made with %i day(s) expires at the same local clock time', async (days, expiresAt) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(springFrom);
    const archive = await exportEncryptedPackage(makeBundle('Zoned'), PASSWORD, days);
    expect(readPackageMetadataRaw(archive)).toMatchObject({ createdAt: springFrom.toISOString(), expiresAt });
  });
});

describe('isPackageExpired', () => {
  it.each([
    ['the expiry instant itself', '2026-03-20T10:00:00.000Z', true],
    ['a millisecond before', '2026-03-20T10:00:00.001Z', false],
    ['long past', '2020-01-01T00:00:00.000Z', true],
    ['a text that is no date', 'never', false],
    ['an empty text', '', false],
  ])('%s', (_name, expiresAt, expired) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-03-20T10:00:00.000Z'));
    expect(isPackageExpired(expiresAt)).toBe(expired);
  });
});

it('names a package with the local date, not the UTC one', () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date('2026-03-21T02:00:00.000Z')); // still 20 March in New York
  expect(getPackageFilename({ name: 'Family Office' })).toBe('Family_Office_Mar 20, 2026.rwpx');
});
