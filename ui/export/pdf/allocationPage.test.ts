import { jsPDF } from 'jspdf';
import { describe, expect, it, vi } from 'vitest';

import type { Asset } from '../../shared/domain';
import { buildAllocationEntries, drawAllocationPieChart } from './allocationPage';
import { asset } from './__fixtures__/reportFixtures';

const summarised = (assets: Asset[], rates = {}) => {
  const { entries, total, conversionComplete } = buildAllocationEntries(assets, 'USD', rates);
  return { order: entries.map((e) => [e.category, e.value, e.percentage]), total, conversionComplete };
};

describe('buildAllocationEntries', () => {
  it.each([
    {
      name: 'largest first, equal sums in first-seen order, use assets skipped',
      assets: [
        asset({ category: 'CASH', marketValue: 100 }),
        asset({ category: 'USE_ASSETS', marketValue: 5000 }),
        asset({ category: 'STOCKS', marketValue: 300 }),
        asset({ category: 'COMMODITIES', marketValue: 100 }),
      ],
      rates: {},
      expected: {
        order: [
          ['STOCKS', 300, 0.6],
          ['CASH', 100, 0.2],
          ['COMMODITIES', 100, 0.2],
        ],
        total: 500,
        conversionComplete: true,
      },
    },
    {
      name: 'a foreign asset without rates is left out',
      assets: [
        asset({ category: 'CASH', marketValue: 100 }),
        asset({ category: 'STOCKS', marketValue: 90, currency: 'EUR' }),
      ],
      rates: {},
      expected: { order: [['CASH', 100, 1]], total: 100, conversionComplete: false },
    },
    {
      name: 'a foreign asset is converted with its rate',
      assets: [
        asset({ category: 'CASH', marketValue: 100 }),
        asset({ category: 'STOCKS', marketValue: 150, currency: 'EUR' }),
      ],
      rates: { USD: 1, EUR: 0.5 },
      expected: {
        order: [
          ['STOCKS', 300, 0.75],
          ['CASH', 100, 0.25],
        ],
        total: 400,
        conversionComplete: true,
      },
    },
    {
      name: 'categories that sum to zero are not entries',
      assets: [asset({ category: 'CASH', marketValue: 0 })],
      rates: {},
      expected: { order: [], total: 0, conversionComplete: true },
    },
  ])('$name', ({ assets, rates, expected }) => {
    expect(summarised(assets, rates)).toEqual(expected);
  });

  it('labels and colours each entry by its category', () => {
    const [entry] = buildAllocationEntries([asset({ category: 'COMMODITIES', marketValue: 1 })], 'USD', {}).entries;
    expect(entry).toMatchObject({ label: 'Commodities', color: [184, 149, 106] });
  });
});

describe('drawAllocationPieChart', () => {
  const assets = [asset({ category: 'STOCKS', marketValue: 300 }), asset({ category: 'CASH', marketValue: 100 })];

  it('draws nothing for no entries and leaves the cursor where it was', () => {
    const doc = new jsPDF({ unit: 'mm', format: 'a4' });
    const text = vi.spyOn(doc, 'text');
    expect(drawAllocationPieChart(doc, [], 50, 'USD', 0, 0, null, 0, true)).toBe(50);
    expect(text).not.toHaveBeenCalled();
  });

  it('names every entry in its legend and answers a cursor below the pie', () => {
    const doc = new jsPDF({ unit: 'mm', format: 'a4' });
    const text = vi.spyOn(doc, 'text');
    const { entries, total } = buildAllocationEntries(assets, 'USD', {});
    const below = drawAllocationPieChart(doc, entries, 50, 'USD', total, 0, null, total, true);
    const written = text.mock.calls.map(([shown]) => String(shown)).join('\n');
    expect(written).toContain('Public Equity');
    expect(written).toContain('Cash');
    expect(below).toBeGreaterThan(50 + 80);
  });
});
