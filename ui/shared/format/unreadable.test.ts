// A record's value that could not be read is shown as such, never as a
// figure ("$0", "$--") nor as its stored text.

import { describe, expect, it } from 'vitest';

import { formatRecordMoney, recordText, UNREADABLE } from '.';

describe('a record value as shown', () => {
  it.each<[string, number | null | undefined, string]>([
    ['an unreadable amount', NaN, UNREADABLE],
    ['a zero amount', 0, '$0'],
    ['a readable amount', 1234.4, '$1,234'],
    ['an overflowed figure', Infinity, '$--'],
    ['no amount', undefined, '$--'],
  ])('%s in whole money', (_case, amount, shown) => {
    expect(formatRecordMoney(amount, 'USD')).toBe(shown);
  });

  it.each<[string, Record<string, string> | undefined, string]>([
    ['an unreadable text', { description: 'v1:abc' }, UNREADABLE],
    ['a text beside an unreadable amount', { market_value: 'v1:abc' }, 'v1:abc'],
    ['a readable text', undefined, 'v1:abc'],
  ])('%s', (_case, unreadable, shown) => {
    expect(recordText({ unreadable }, 'description', 'v1:abc')).toBe(shown);
  });
});
