import { describe, expect, it } from 'vitest';

import { formatLastUpdated } from './formatLastUpdated';

// The test run pins TZ=UTC, so local time is UTC here.
describe('formatLastUpdated', () => {
  it.each([
    [null, 'Never'],
    [undefined, 'Never'],
    [new Date('2026-03-05T15:07:00Z'), 'Mar 5, 2026, 3:07 PM'],
    [new Date('2026-12-31T00:00:00Z'), 'Dec 31, 2026, 12:00 AM'],
  ])('%s gives %j', (date, text) => {
    expect(formatLastUpdated(date)).toBe(text);
  });
});
