import { describe, expect, it } from 'vitest';

import { ASSET_CATEGORIES } from '../domain';
import { chartColors, getChartColor } from './chartColors';

describe('getChartColor', () => {
  it('has a distinct colour for every asset category', () => {
    expect(Object.keys(chartColors)).toEqual([...ASSET_CATEGORIES]);
    expect(new Set(Object.values(chartColors)).size).toBe(ASSET_CATEGORIES.length);
  });

  it.each([
    ['CASH', '#4CAF50'],
    ['COMMODITIES', '#B8956A'],
    ['OTHERS', '#9E9E9E'],
    ['UNKNOWN', '#9E9E9E'],
    ['cash', '#9E9E9E'],
    ['__proto__', '#9E9E9E'],
    ['', '#9E9E9E'],
  ])('%j -> %s', (category, colour) => {
    expect(getChartColor(category)).toBe(colour);
  });
});
