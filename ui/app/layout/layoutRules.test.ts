import { describe, expect, it } from 'vitest';

import { droppedPackagePath, type FileDropPayload } from './droppedPackage';
import { formatExpiryLabel, formatPortfolioDate, isUrgentExpiry } from './portfolioLabels';

// Dates are local; the test run pins TZ=UTC.
describe('formatPortfolioDate', () => {
  it.each([
    ['2026-03-05T14:07:00Z', 'Mar 5, 2026, 2:07 PM'],
    ['2026-03-05T00:05:00Z', 'Mar 5, 2026, 12:05 AM'],
    ['2026-12-31T12:30:00Z', 'Dec 31, 2026, 12:30 PM'],
    ['2026-01-09T11:59:00Z', 'Jan 9, 2026, 11:59 AM'],
  ])('%s -> %s', (iso, expected) => {
    expect(formatPortfolioDate(new Date(iso))).toBe(expected);
  });
});

describe('formatExpiryLabel', () => {
  const now = Date.parse('2026-03-05T12:00:00Z');
  const hours = (h: number) => new Date(now + h * 3_600_000);
  it.each([
    ['no expiry', undefined, null, false],
    ['expired', hours(-1), 'Expired', false],
    ['exactly now', hours(0), 'Expired', false],
    ['in 20 hours', hours(20), 'Expires tomorrow', true],
    ['in 36 hours', hours(36), 'Expires in 2 days', true],
    ['in 7 days', hours(24 * 7), 'Expires in 7 days', true],
    ['in 10 days', hours(24 * 10), 'Expires Mar 15, 2026', false],
  ])('%s', (_name, expiresAt, label, urgent) => {
    expect(formatExpiryLabel(expiresAt, now)).toBe(label);
    if (label) expect(isUrgentExpiry(label)).toBe(urgent);
  });
});

describe('droppedPackagePath', () => {
  it.each([
    [
      'a package among other files, case kept',
      { kind: 'drop', paths: ['/home/u/a.txt', '/home/u/Q1.RWPX', '/home/u/b.rwpx'] },
      '/home/u/Q1.RWPX',
    ],
    ['no package file', { kind: 'drop', paths: ['/home/u/report.pdf'] }, null],
    ['a name that only contains the extension', { kind: 'drop', paths: ['/home/u/x.rwpx.txt'] }, null],
    ['hovering with a package', { kind: 'over', paths: ['/home/u/b.rwpx'] }, null],
    ['a drop without paths', { kind: 'drop' }, null],
  ] satisfies Array<[string, FileDropPayload, string | null]>)('%s', (_name, payload, expected) => {
    expect(droppedPackagePath(payload)).toBe(expected);
  });
});
