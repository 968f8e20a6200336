// @vitest-environment jsdom
// The comparison page over the real store, rate cache and SQL service
// (ridgeward-devhost): picking, both comparison modes and a failing read.

import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import {
  assetInput,
  execute,
  liabilityInput,
  portfolioInput,
  storeHostForFile,
} from '../../../tests/page/state/support';
import { databaseService, exchangeRateCache } from '../../services/database';
import type { Asset, CurrencyCode, Portfolio } from '../../shared/domain';
import { logger } from '../../shared/logger';
import { getStore } from '../../shared/store';
import { Comparison } from './Comparison';

storeHostForFile();

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const stamp = () => ({ id: crypto.randomUUID(), createdAt: new Date(), updatedAt: new Date() });

async function portfolio(
  name: string,
  asOf: string,
  extra: Partial<Portfolio> = {},
  baseCurrency: CurrencyCode = 'USD',
) {
  const created = await getStore()
    .getState()
    .createPortfolio({ ...portfolioInput(name, baseCurrency), asOfDate: new Date(asOf), ...extra });
  return created;
}

async function asset(portfolioId: string, description: string, value: number, fields: Partial<Asset> = {}) {
  await databaseService.saveAsset({ ...assetInput(portfolioId, description, value), ...stamp(), ...fields });
}

async function liability(portfolioId: string, balance: number, currency: CurrencyCode = 'USD') {
  await databaseService.saveLiability({ ...liabilityInput(portfolioId, 'Loan', balance), currency, ...stamp() });
}

const pick = (name: string) => userEvent.click(screen.getByRole('button', { name: new RegExp(`^${name}`) }));
const compareButton = () => screen.getByRole('button', { name: /Compare Side-by-Side|View Trends|Comparing/ });
const card = (title: string) => screen.getByText(title).closest<HTMLElement>('.comparison-card')!;
const diffRows = () =>
  [...document.querySelectorAll('.asset-diff-row')].map((row) =>
    [...row.querySelectorAll('td')].map((cell) => cell.textContent),
  );

describe('comparison page', () => {
  it('with one portfolio asks for a second and keeps the button disabled', async () => {
    await portfolio('Only', '2025-06-30T12:00:00Z', { isLocked: true });
    render(<Comparison />);
    expect(screen.getByText('Create at least 2 portfolios to compare')).toBeTruthy();
    const only = screen.getByRole('button', { name: /^Only/ });
    expect(only.textContent).toContain('As of Jun 30, 2025');
    expect(only.textContent).toContain('🔒 Locked');
    await pick('Only');
    expect(screen.getByText('Selected: 1 / 15')).toBeTruthy();
    expect(screen.getByText('Select 1 more portfolio to compare')).toBeTruthy();
    expect((compareButton() as HTMLButtonElement).disabled).toBe(true);
  });

  it("runs from the earlier portfolio to the later, in the first pick's currency, with warnings, shares and the asset table", async () => {
    const later = await portfolio('Year 2025', '2025-12-31T12:00:00Z', { philanthropyPercent: 5 });
    const earlier = await portfolio('Year 2024', '2024-12-31T12:00:00Z', {}, 'EUR');
    await asset(earlier.id, 'Savings', 1000, { currency: 'EUR' });
    await asset(earlier.id, 'Car', 1000, { category: 'USE_ASSETS', currency: 'EUR' });
    await asset(later.id, 'Savings', 1500);
    await asset(later.id, 'Fund', 2500, { category: 'STOCKS', currency: 'GBP' });
    await liability(earlier.id, 400, 'EUR');
    await liability(later.id, 400);

    render(<Comparison />);
    await pick('Year 2025');
    await pick('Year 2024');
    expect(screen.getByText('Selected: 2 / 15 ✓')).toBeTruthy();
    await userEvent.click(compareButton());

    // A = 2024 (euros), B = 2025 (dollars, the first pick's currency): without
    // rates no euro becomes a dollar, so no card has a figure, and each says why.
    await screen.findByText('Net Worth Change');
    for (const title of ['Net Worth Change', 'Total Assets Change', 'Total Liabilities Change']) {
      expect(card(title).textContent).toBe(`${title}No EUR to USD exchange rate loaded`);
    }
    expect(screen.getByText('Portfolios have different base currencies. Comparison may not be accurate.')).toBeTruthy();
    expect(screen.getByText('1 asset excluded from allocation (exchange rates unavailable)')).toBeTruthy();
    expect(
      screen
        .getAllByRole('heading', { level: 3 })
        .map((h) => h.textContent)
        .slice(0, 2),
    ).toEqual(['Year 2024', 'Year 2025']);
    expect(screen.queryByText('No allocation data')).toBeNull();
    // The car against the 2024 net worth of 1600.
    expect(within(card('Use Assets (% of net worth)')).getByText('62.5% → 0.0%')).toBeTruthy();
    expect(within(card('Use Assets (% of net worth)')).getByText('-62.5pp')).toBeTruthy();
    expect(within(card('Philanthropy (% of earnings)')).getByText('0.0% → 5.0%')).toBeTruthy();
    expect(within(card('Philanthropy (% of earnings)')).getByText('+5.0pp').className).toContain('tone-positive');
    expect([...document.querySelectorAll('.asset-diff-chip')].map((c) => c.textContent)).toEqual([
      '1 Added',
      '1 Removed',
      '1 Changed',
    ]);
    // Added and removed since 2024; the value columns are headed by the two portfolios.
    expect(diffRows()).toEqual([
      ['Savings', 'Cash', '↕ Changed', '—', '$1,500', ''],
      ['Fund', 'Public Equity', '+ Added', '—', '—', ''],
      ['Car', 'Use Assets', '− Removed', '—', '—', ''],
    ]);
    expect(
      [...document.querySelectorAll('.asset-diff-table th, table th')].map((th) =>
        th.textContent?.replace(/ [▲▼]$/, ''),
      ),
    ).toEqual(expect.arrayContaining(['Year 2024', 'Year 2025']));
    expect(screen.getByText('3 assets without amounts in Asset Changes (exchange rates unavailable)')).toBeTruthy();
    expect(within(screen.getByRole('list', { name: 'Categories' })).getByText('Cash')).toBeTruthy();
  });

  // Guards against asset amounts in their own currencies under the dollar sign, and category codes on screen.
  it("shows amounts in the reference portfolio's currency, converted with the cached rates", async () => {
    const fetchedAt = new Date('2026-01-01T00:00:00Z');
    await exchangeRateCache.saveExchangeRates([
      { currencyCode: 'USD', rateToUsd: 1, fetchedAt },
      { currencyCode: 'EUR', rateToUsd: 0.5, fetchedAt },
    ]);
    const home = await portfolio('Home 2025', '2025-12-31T12:00:00Z', {}, 'EUR');
    const before = await portfolio('Home 2024', '2024-12-31T12:00:00Z');
    await asset(home.id, 'House', 300_000, { category: 'REAL_ESTATE', currency: 'EUR' });
    await asset(before.id, 'House', 500_000, { category: 'REAL_ESTATE', currency: 'USD' });
    render(<Comparison />);
    await pick('Home 2025');
    await pick('Home 2024');
    await userEvent.click(compareButton());
    await screen.findByText('Net Worth Change');
    // 500,000 dollars (2024) are 250,000 euros; the change runs to 2025.
    expect(diffRows()).toEqual([['House', 'Real Estate', '↕ Changed', '€250,000', '€300,000', '€50,000+20.0%']]);
    expect(card('Net Worth Change').textContent).toBe('Net Worth Change€50,000+20.0%');
    expect(screen.queryByText(/without amounts/)).toBeNull();
    expect(screen.getByRole('button', { name: 'Real Estate category, 1 asset' })).toBeTruthy();
    expect(document.body.textContent).not.toMatch(/REAL_ESTATE|REAL ESTATE|\$300,000/);
  });

  // One table of side-by-side cards: same and different currencies, with and
  // without rates, either picking order, negative figures.
  it.each<{
    label: string;
    first: { year: number; currency: CurrencyCode; cash: number; debt?: number };
    second: { year: number; currency: CurrencyCode; cash: number; debt?: number };
    rates?: Partial<Record<CurrencyCode, number>>;
    cards: [netWorth: string, assets: string, liabilities: string];
  }>([
    {
      label: 'same currency, earlier picked first',
      first: { year: 2024, currency: 'USD', cash: 40_000 },
      second: { year: 2025, currency: 'USD', cash: 50_000 },
      cards: ['$10,000+25.0%', '$10,000+25.0%', '$0+0.0%'],
    },
    {
      label: 'same currency, later picked first',
      first: { year: 2025, currency: 'USD', cash: 50_000 },
      second: { year: 2024, currency: 'USD', cash: 40_000 },
      cards: ['$10,000+25.0%', '$10,000+25.0%', '$0+0.0%'],
    },
    {
      label: 'dollars against euros without rates',
      first: { year: 2025, currency: 'USD', cash: 40_000 },
      second: { year: 2024, currency: 'EUR', cash: 5_000, debt: 900_000 },
      cards: [
        'No EUR to USD exchange rate loaded',
        'No EUR to USD exchange rate loaded',
        'No EUR to USD exchange rate loaded',
      ],
    },
    {
      label: "euros converted into the first pick's dollars, a negative net worth",
      first: { year: 2024, currency: 'USD', cash: 40_000 },
      second: { year: 2025, currency: 'EUR', cash: 5_000, debt: 900_000 },
      rates: { USD: 1, EUR: 0.5 },
      // 2025: $10,000 of cash, $1,800,000 of debt.
      cards: ['-$1,830,000-4575.0%', '-$30,000-75.0%', '$1,800,000N/A'],
    },
    {
      label: 'francs first, a dollar portfolio converted into them',
      first: { year: 2025, currency: 'CHF', cash: 9_000 },
      second: { year: 2024, currency: 'USD', cash: 20_000 },
      rates: { USD: 1, CHF: 0.9 },
      cards: ['-CHF 9,000-50.0%', '-CHF 9,000-50.0%', 'CHF 0+0.0%'],
    },
  ])('cards: $label', async ({ first, second, rates, cards }) => {
    if (rates) {
      const fetchedAt = new Date('2026-01-01T00:00:00Z');
      await exchangeRateCache.saveExchangeRates(
        (Object.entries(rates) as [CurrencyCode, number][]).map(([currencyCode, rateToUsd]) => ({
          currencyCode,
          rateToUsd,
          fetchedAt,
        })),
      );
    }
    for (const side of [first, second]) {
      const created = await portfolio(`Book ${side.year}`, `${side.year}-12-31T12:00:00Z`, {}, side.currency);
      await asset(created.id, 'Cash', side.cash, { currency: side.currency });
      if (side.debt) await liability(created.id, side.debt, side.currency);
    }
    render(<Comparison />);
    await pick(`Book ${first.year}`);
    await pick(`Book ${second.year}`);
    await userEvent.click(compareButton());
    await screen.findByText('Net Worth Change');
    const texts = ['Net Worth Change', 'Total Assets Change', 'Total Liabilities Change'].map((title) =>
      card(title).textContent?.slice(title.length),
    );
    expect(texts).toEqual(cards);
  });

  it('shows N/A for a change from zero assets and leaves the table out when neither has assets', async () => {
    await portfolio('Empty', '2024-01-01T12:00:00Z');
    const other = await portfolio('Debts', '2025-01-01T12:00:00Z');
    await liability(other.id, 100);
    render(<Comparison />);
    await pick('Empty');
    await pick('Debts');
    await userEvent.click(compareButton());
    await screen.findByText('Net Worth Change');
    expect(within(card('Total Assets Change')).getByText('+0.0%')).toBeTruthy();
    expect(within(card('Total Liabilities Change')).getByText('N/A').className).toContain('tone-negative');
    expect(screen.getAllByText('No allocation data')).toHaveLength(2);
    expect(screen.queryByText('Asset Changes')).toBeNull();
    expect(screen.getByRole('list', { name: 'Categories' }).children).toHaveLength(0);
  });

  it('orders a trend by as-of date, whatever the picking order', async () => {
    for (const [name, asOf, value] of [
      ['Y2025', '2025-12-31T12:00:00Z', 3000],
      ['Y2023', '2023-12-31T12:00:00Z', 1000],
      ['Y2024', '2024-12-31T12:00:00Z', 2000],
    ] as const) {
      const created = await portfolio(name, asOf);
      await asset(created.id, 'Cash', value);
    }
    render(<Comparison />);
    await pick('Y2025');
    await pick('Y2023');
    await pick('Y2024');
    expect(compareButton().textContent).toBe('View Trends');
    await userEvent.click(compareButton());
    await screen.findByRole('heading', { name: 'Portfolio Trends' });
    const legend = screen
      .getByRole('heading', { name: 'Net Worth Over Time' })
      .parentElement!.querySelectorAll('.trend-legend li');
    expect([...legend].map((li) => li.textContent)).toEqual([
      'P1: Y2023 (Dec 31, 2023)',
      'P2: Y2024 (Dec 31, 2024)',
      'P3: Y2025 (Dec 31, 2025)',
    ]);
    for (const title of ['Total Assets Over Time', 'Total Liabilities Over Time', 'Asset Allocation Over Time']) {
      expect(screen.getByRole('heading', { name: title })).toBeTruthy();
    }
  });

  it("charts a trend in the first pick's currency, warns of other currencies and names a portfolio without a rate", async () => {
    const fetchedAt = new Date('2026-01-01T00:00:00Z');
    await exchangeRateCache.saveExchangeRates([
      { currencyCode: 'USD', rateToUsd: 1, fetchedAt },
      { currencyCode: 'EUR', rateToUsd: 0.5, fetchedAt },
    ]);
    for (const [name, asOf, currency, value] of [
      ['Euro book', '2023-12-31T12:00:00Z', 'EUR', 100_000],
      ['Dollar book', '2024-12-31T12:00:00Z', 'USD', 300_000],
      ['Tokyo', '2025-12-31T12:00:00Z', 'JPY', 197_500_000],
    ] as const) {
      const created = await portfolio(name, asOf, {}, currency);
      await asset(created.id, 'Cash', value, { currency });
    }
    render(<Comparison />);
    await pick('Dollar book');
    await pick('Euro book');
    await pick('Tokyo');
    await userEvent.click(compareButton());
    await screen.findByRole('heading', { name: 'Portfolio Trends' });
    expect(screen.getByText('Portfolios have different base currencies. Comparison may not be accurate.')).toBeTruthy();
    expect(screen.getByText('No JPY to USD exchange rate loaded: Tokyo not charted')).toBeTruthy();
    const chart = screen.getByRole('heading', { name: 'Net Worth Over Time' }).parentElement!;
    const ticks = [...chart.querySelectorAll('.recharts-cartesian-axis-tick-value')].map((t) => t.textContent ?? '');
    // €100,000 are $200,000; the yen never reach the dollar axis.
    expect(ticks.filter((t) => !/^P\d$/.test(t)).every((t) => t.startsWith('$'))).toBe(true);
    expect(ticks).not.toContain('$200.0M');
  });

  it('stops at 15 picks', async () => {
    for (let i = 1; i <= 16; i += 1) await portfolio(`P${String(i).padStart(2, '0')}`, '2025-01-01T12:00:00Z');
    render(<Comparison />);
    for (let i = 1; i <= 15; i += 1) await pick(`P${String(i).padStart(2, '0')}`);
    expect(screen.getByText('Maximum 15 portfolios can be compared')).toBeTruthy();
    expect(screen.getByRole<HTMLButtonElement>('button', { name: /^P16/ }).disabled).toBe(true);
    await pick('P16');
    expect(screen.getByText('Selected: 15 / 15 ✓')).toBeTruthy();
  });

  it('reports a failing read above the button and logs its cause', async () => {
    const errors = vi.spyOn(logger, 'error').mockImplementation(() => {});
    await portfolio('First', '2024-01-01T12:00:00Z');
    await portfolio('Second', '2025-01-01T12:00:00Z');
    await execute('DROP TABLE liabilities');
    render(<Comparison />);
    await pick('First');
    await pick('Second');
    await userEvent.click(compareButton());
    expect((await screen.findByRole('alert')).textContent).toBe('⚠️ Failed to compare portfolios. Please try again.');
    expect(errors).toHaveBeenCalledWith('[Comparison]', 'Failed to compare portfolios:', expect.anything());
    await waitFor(() => expect((compareButton() as HTMLButtonElement).disabled).toBe(false));
    expect(screen.queryByText('Net Worth Change')).toBeNull();
  });
});
