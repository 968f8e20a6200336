// The deck's saving path and the comparison loader against the real host
// services: scripted save-dialog answers, the host's file write and the
// database through ridgeward-devhost.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { afterAll, beforeAll, describe, expect, it, vi } from 'vitest';

import { startDevhost, testEndpoint, type Devhost } from '../../tests/page/devhost';
import { freshDatabase } from '../../tests/page/state/support';
import { databaseService } from '../services/database';
import { computeSummary } from '../shared/analytics';
import { logger } from '../shared/logger';
import { loadComparisonData } from './comparisonData';
import { asset, portfolio } from './pdf/__fixtures__/reportFixtures';
import { readDeck } from './slideDeck/__fixtures__/deckReader';
import { exportPowerPoint, getPptxFilename } from './slideDeck';

let host: Devhost;

beforeAll(async () => {
  host = await startDevhost();
  await freshDatabase(host);
});

afterAll(async () => {
  await host?.stop();
});

const owner = portfolio({ name: 'Smith & Co. 2026' });
const assets = [asset({ category: 'CASH', portfolioId: owner.id, description: 'Checking', marketValue: 1500 })];
const summary = computeSummary(assets, [], [], []);

interface LogEntry {
  command: string;
  args: Record<string, unknown>;
}

async function exportTo(answer: string | null) {
  await testEndpoint(host, '/__test/dialogs', [answer]);
  return exportPowerPoint({ portfolio: owner, assets, liabilities: [], incomes: [], expenses: [], summary }, {});
}

describe('exportPowerPoint', () => {
  it('asks with the default name, filter and title and writes the deck there', async () => {
    const target = join(host.home, 'deck.pptx');
    expect(await exportTo(target)).toEqual({ success: true, message: `PowerPoint file saved to ${target}` });
    const log = (await testEndpoint(host, '/__test/log')) as LogEntry[];
    expect(log.filter((entry) => entry.command === 'plugin:dialog|save').at(-1)?.args).toEqual({
      defaultPath: getPptxFilename(owner),
      filters: [{ name: 'PowerPoint Files', extensions: ['pptx'] }],
      title: 'Save PowerPoint File',
    });
    const deck = readDeck(readFileSync(target));
    expect(deck.slides.map((slide) => slide.title)).toEqual([
      'Ridgeward Report',
      'Summary (1/2)',
      'Summary (2/2)',
      'Asset Allocation',
      'Assets',
    ]);
  });

  it('a dismissed dialog is a cancel with nothing logged', async () => {
    const error = vi.spyOn(logger, 'error');
    expect(await exportTo(null)).toEqual({ success: false, cancelled: true });
    expect(error).not.toHaveBeenCalled();
    error.mockRestore();
  });

  it('a refused write is reported, not raised', async () => {
    const error = vi.spyOn(logger, 'error').mockImplementation(() => undefined);
    const result = await exportTo(join(host.home, 'no-such-folder', 'deck.pptx'));
    expect(result.success).toBe(false);
    expect(result.error).toMatch(/^Failed to export PowerPoint: .+/);
    expect(error).toHaveBeenCalledWith('PowerPoint export error:', expect.anything());
    error.mockRestore();
  });
});

describe('loadComparisonData', () => {
  // From the earlier as-of date to the later, in the current portfolio's currency; equal dates keep the current one first.
  it.each([
    {
      label: 'same day, no rate',
      id: 'c1',
      asOf: '2026-12-14T12:00:00Z',
      rates: {},
      delta: Number.NaN,
      currentIsLater: undefined,
      diff: [1500, null],
    },
    {
      label: 'chosen earlier',
      id: 'c2',
      asOf: '2025-11-30T12:00:00Z',
      rates: { USD: 1, EUR: 0.5 },
      delta: -2500,
      currentIsLater: true,
      diff: [4000, 1500],
    },
    {
      label: 'chosen later',
      id: 'c3',
      asOf: '2027-01-31T12:00:00Z',
      rates: { USD: 1, EUR: 0.5 },
      delta: 2500,
      currentIsLater: undefined,
      diff: [1500, 4000],
    },
  ])(
    'reads the chosen portfolio from the database and compares: $label',
    async ({ id, asOf, rates, delta, currentIsLater, diff }) => {
      const chosen = portfolio({
        id: `00000000-0000-4000-8000-0000000000${id}`,
        name: 'Euro book',
        baseCurrency: 'EUR',
        asOfDate: new Date(asOf),
      });
      await databaseService.savePortfolio(chosen);
      const stored = asset({
        id: `00000000-0000-4000-8000-0000000001${id}`,
        category: 'CASH',
        portfolioId: chosen.id,
        description: 'Checking',
        marketValue: 2000,
        currency: 'EUR',
      });
      await databaseService.saveAsset(stored);

      const data = await loadComparisonData(chosen.id, owner, assets, summary, [owner, chosen], rates);
      expect(data?.comparisonPortfolio).toBe(chosen);
      // Its own-currency items count, as the current portfolio's do in the store.
      expect(data?.comparisonSummary.totalAssets).toBe(2000);
      expect(data?.result.totalAssetsDelta).toBe(delta);
      expect(data?.result.missingRate).toEqual(Number.isNaN(delta) ? { from: 'EUR', to: 'USD' } : undefined);
      expect(data?.currentIsLater).toBe(currentIsLater);
      expect(data?.assetDiffs.map((d) => [d.description, d.status, d.oldValue, d.newValue])).toEqual([
        ['Checking', 'CHANGED', ...diff],
      ]);
    },
  );

  it('gives nothing for a portfolio that is no longer listed', async () => {
    expect(
      await loadComparisonData('00000000-0000-4000-8000-0000000000dd', owner, assets, summary, [owner]),
    ).toBeUndefined();
  });
});
