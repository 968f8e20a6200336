import { describe, expect, it } from 'vitest';

import type { AssetDiff } from '../../shared/comparison';
import { sortDiffs, type SortDirection, type SortField } from './assetDiffRows';
import {
  formatAxisMoney,
  formatPercentChange,
  formatPointChange,
  formatShare,
  formatTooltipMoney,
} from './comparisonFormat';

describe('comparison display forms', () => {
  it.each([
    ['a share', formatShare(14.09), '14.1%'],
    ['a share that does not apply', formatShare(null), 'N/A'],
    ['no change is positive', formatPercentChange(0), '+0.0%'],
    ['a fall', formatPercentChange(-12.345), '-12.3%'],
    ['change from zero', formatPercentChange(Number.POSITIVE_INFINITY), 'N/A'],
    ['change from zero, downwards', formatPercentChange(Number.NEGATIVE_INFINITY), 'N/A'],
    ['points', formatPointChange(1.5), '+1.5pp'],
    ['points, negative', formatPointChange(-0.7), '-0.7pp'],
    ['axis that rounds to a million', formatAxisMoney(999_999, 'USD'), '$1.0M'],
    ['axis just below', formatAxisMoney(999_499, 'USD'), '$999K'],
    ['axis at a million', formatAxisMoney(1_000_000, 'USD'), '$1.0M'],
    ['axis negative, sign before the symbol', formatAxisMoney(-50_000, 'EUR'), '-€50K'],
    ['axis negative millions', formatAxisMoney(-70_000_000, 'EUR'), '-€70.0M'],
    ['axis zero', formatAxisMoney(0, 'EUR'), '€0'],
    ['axis that rounds to zero', formatAxisMoney(-400, 'EUR'), '€0'],
    ['axis in yen', formatAxisMoney(197_500_000, 'JPY'), '¥197.5M'],
    ['axis in francs', formatAxisMoney(250_000, 'CHF'), 'CHF 250K'],
    ['tooltip of thousands', formatTooltipMoney(12_000, 'EUR'), '€12.0K'],
    ['tooltip below a thousand', formatTooltipMoney(-500, 'EUR'), '-€500'],
    ['tooltip in yuan', formatTooltipMoney(1_250_000, 'CNY'), 'CN¥1.3M'],
  ])('%s', (_case, actual, expected) => {
    expect(actual).toBe(expected);
  });
});

const diff = (
  description: string,
  status: AssetDiff['status'],
  oldValue: number | null,
  newValue: number | null,
): AssetDiff => ({
  assetId: description,
  description,
  category: 'CASH',
  status,
  oldValue,
  newValue,
  valueDelta: oldValue !== null && newValue !== null ? newValue - oldValue : null,
  percentChange: null,
});

describe('sortDiffs', () => {
  const rows = [
    diff('b', 'UNCHANGED', 10, 10),
    diff('new', 'ADDED', null, 5),
    diff('a', 'CHANGED', 30, 40),
    diff('gone', 'REMOVED', 20, null),
    diff('c', 'CHANGED', 10, 20),
  ];
  const order = (field: SortField, direction: SortDirection) =>
    sortDiffs(rows, field, direction).map((r) => r.description);

  it.each<[string, SortField, SortDirection, string[]]>([
    ['nulls last ascending', 'oldValue', 'asc', ['b', 'c', 'gone', 'a', 'new']],
    ['nulls last descending too', 'oldValue', 'desc', ['a', 'gone', 'b', 'c', 'new']],
    ['status by character code', 'status', 'asc', ['new', 'a', 'c', 'gone', 'b']],
    ['text descending', 'description', 'desc', ['new', 'gone', 'c', 'b', 'a']],
    ['delta with nulls last', 'valueDelta', 'asc', ['b', 'a', 'c', 'new', 'gone']],
  ])('%s', (_case, field, direction, expected) => {
    expect(order(field, direction)).toEqual(expected);
  });
});
