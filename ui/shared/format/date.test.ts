// Runs under both pinned zones (UTC and America/New_York, see scripts/test.sh):
// the zone west of UTC is where a date-only text used to show the day before.
import { describe, expect, it } from 'vitest';

import { formatDate, type DateFormat } from './date';

const zone = Intl.DateTimeFormat().resolvedOptions().timeZone;
const westOfUtc = zone === 'America/New_York';

/** ICU versions differ in the spaces they emit; compare with plain spaces. */
const plain = (text: string) => text.replace(/[\u202F\u00A0]/g, ' ');

describe('formatDate', () => {
  it('runs in a pinned zone', () => {
    expect(['UTC', 'Etc/UTC', 'America/New_York']).toContain(zone);
  });

  it.each<[string, Date | string | null | undefined, DateFormat | undefined, string]>([
    ['date-only text, medium by default', '2026-03-05', undefined, 'Mar 5, 2026'],
    ['date-only text, short', '2026-03-05', 'short', '3/5/26'],
    ['date-only text, long', '2026-03-05', 'long', 'March 5, 2026'],
    ['first of the year stays in its year', '2026-01-01', 'medium', 'Jan 1, 2026'],
    ['date-only text with blanks around it', ' 2026-12-31 ', 'long', 'December 31, 2026'],
    ['local Date object', new Date(2026, 2, 5, 23, 30), 'medium', 'Mar 5, 2026'],
    ['leap day', '2028-02-29', 'medium', 'Feb 29, 2028'],
    ['no such calendar day', '2026-02-30', 'medium', '--'],
    ['month 13', '2026-13-01', 'medium', '--'],
    ['not a date', 'not a date', 'medium', '--'],
    ['empty text', '', 'medium', '--'],
    ['null', null, 'medium', '--'],
    ['undefined', undefined, 'long', '--'],
    ['invalid Date object', new Date(Number.NaN), 'short', '--'],
  ])('%s', (_label, input, format, expected) => {
    expect(plain(formatDate(input, format))).toBe(expected);
  });

  // A full date-time text names an instant, shown in the local zone.
  it.each([
    ['2026-03-05T02:00:00Z', 'medium', westOfUtc ? 'Mar 4, 2026' : 'Mar 5, 2026'],
    ['2026-03-05T12:00:00Z', 'short', '3/5/26'],
    ['2026-01-01T00:30:00.000Z', 'long', westOfUtc ? 'December 31, 2025' : 'January 1, 2026'],
    ['2026-03-05T10:00:00-05:00', 'medium', 'Mar 5, 2026'],
  ] as const)('%s as %s', (text, format, expected) => {
    expect(plain(formatDate(text, format))).toBe(expected);
  });
});
