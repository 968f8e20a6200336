// @vitest-environment jsdom
// The store reading the other portfolios ahead once a selection is
// installed, over the real repository and SQL service (ridgeward-devhost).

import { beforeEach, describe, expect, it, vi } from 'vitest';

import { keySession } from '../../services/crypto';
import { databaseService } from '../../services/database';
import {
  assetInput,
  portfolioInput,
  sqlLogMark,
  sqlSentSince,
  storageHostForFile,
} from '../../../tests/page/state/support';
import { computeSummary } from '../analytics';
import type { StoreRepository } from '../storage';
import { createPortfolioStore, type PortfolioStore } from './portfolioStore';
import { getEffectiveTaxRate } from './taxSettingsStore';

const host = storageHostForFile();
const KEY = 'e76b56577a32661c86f4ad039730ef3754bedeb67db8f64c8dc2b4699d9c4aa2';

/** The repository with every read ahead recorded as it ends: the portfolio and the answer. */
function recordingReadAhead(answer?: (portfolioId: string) => boolean) {
  const readAhead: [string, boolean][] = [];
  const repository: StoreRepository = {
    ...databaseService,
    async readAhead(portfolioId) {
      const kept = answer ? answer(portfolioId) : await databaseService.readAhead(portfolioId);
      readAhead.push([portfolioId, kept]);
      return kept;
    },
  };
  return { repository, readAhead };
}

let store: PortfolioStore;
const state = () => store.getState();

/** Three portfolios with one asset each, written through a store without reading ahead; answers their ids, the most recent first. */
async function threePortfolios(): Promise<string[]> {
  const writer = createPortfolioStore(databaseService);
  for (const name of ['First', 'Second', 'Third']) {
    const portfolio = await writer.getState().createPortfolio(portfolioInput(name));
    await writer.getState().selectPortfolio(portfolio.id);
    await writer.getState().addAsset(assetInput(portfolio.id, `${name} cash`, 1000));
  }
  await writer.getState().loadPortfolios();
  return writer.getState().portfolios.map((portfolio) => portfolio.id);
}

beforeEach(() => keySession.open(KEY));

describe('reading ahead', () => {
  it('reads the others ahead once a selection is installed, so that a switch reads no items', async () => {
    const [latest, middle, oldest] = await threePortfolios();
    const { repository, readAhead } = recordingReadAhead();
    store = createPortfolioStore(repository, { readAhead: true });
    await state().loadPortfolios();

    await state().selectPortfolio(middle!);
    await vi.waitFor(() =>
      expect(readAhead).toEqual([
        [latest, true],
        [oldest, true],
      ]),
    );

    const mark = await sqlLogMark();
    await state().selectPortfolio(oldest!);
    expect(state().assets.map((asset) => asset.description)).toEqual(['First cash']);
    expect((await sqlSentSince(host(), mark)).filter((query) => !query.startsWith('SELECT * FROM portfolios'))).toEqual(
      [],
    );
  });

  it('stops once the repository has forgotten what it kept', async () => {
    const [latest, middle] = await threePortfolios();
    const { repository, readAhead } = recordingReadAhead(() => false);
    store = createPortfolioStore(repository, { readAhead: true });
    await state().loadPortfolios();

    await state().selectPortfolio(middle!);
    await state().selectPortfolio(latest!);
    // The first selection's reading ahead went no further than its first portfolio.
    await vi.waitFor(() =>
      expect(readAhead).toEqual([
        [latest, false],
        [middle, false],
      ]),
    );
  });

  it.each([
    ['as read ahead', async () => {}, 1000],
    [
      'with an item written after the read ahead',
      async (id: string) => {
        const [cash] = await databaseService.getAssets(id);
        await databaseService.saveAsset({ ...cash!, marketValue: 2500 });
      },
      2500,
    ],
  ])('shows the figures of a portfolio %s', async (_, change, totalAssets) => {
    const [latest, middle] = await threePortfolios();
    const { repository, readAhead } = recordingReadAhead();
    store = createPortfolioStore(repository, { readAhead: true });
    await state().loadPortfolios();
    await state().selectPortfolio(middle!);
    await vi.waitFor(() => expect(readAhead).toHaveLength(2));

    await change(latest!);
    await state().selectPortfolio(latest!);
    const { assets, liabilities, incomes, expenses } = state();
    expect(state().computedSummary).toMatchObject({ totalAssets, assetCount: 1 });
    expect(state().computedSummary).toEqual(
      computeSummary(assets, liabilities, incomes, expenses, getEffectiveTaxRate, 'USD', state().exchangeRates),
    );
  });

  it('reads nothing ahead unless asked to', async () => {
    const [, middle] = await threePortfolios();
    const { repository, readAhead } = recordingReadAhead();
    store = createPortfolioStore(repository);
    await state().loadPortfolios();

    await state().selectPortfolio(middle!);
    await state().selectPortfolio(middle!);
    expect(readAhead).toEqual([]);
  });
});
