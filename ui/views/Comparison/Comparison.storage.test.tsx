// @vitest-environment jsdom
// The comparison page over the real store, rate cache and SQL service
// (ridgeward-devhost): picking, both comparison modes and a failing read.

import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';

import { assetInput, execute, liabilityInput, portfolioInput, storeHostForFile } from '../../../tests/page/state/support';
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

async function portfolio(name: string, asOf: string, extra: Partial<Portfolio> = {}, baseCurrency: CurrencyCode = 'USD') {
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
  [...document.querySelectorAll('.asset-diff-row')].map((row) => [...row.querySelectorAll('td')].map((cell) => cell.textContent));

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

  it('compares the first pick as the reference, with warnings, shares and the asset table', async () => {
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

    // Each side is summarised in its own base currency; the GBP fund has no rate.
    // A = 2025: 1500 assets, 400 debt; B = 2024: 2000 assets (EUR), 400 debt.
    await screen.findByText('Net Worth Change');
    expect(within(card('Net Worth Change')).getByText('$500').className).toContain('tone-positive');
    expect(within(card('Net Worth Change')).getByText('+45.5%')).toBeTruthy();
    expect(within(card('Total Assets Change')).getByText('+33.3%')).toBeTruthy();
    expect(within(card('Total Liabilities Change')).getByText('+0.0%').className).toContain('tone-negative');
    expect(screen.getByText('Portfolios have different base currencies. Comparison may not be accurate.')).toBeTruthy();
    expect(screen.getByText('1 asset excluded from allocation (exchange rates unavailable)')).toBeTruthy();
    expect(screen.getAllByRole('heading', { level: 3 }).map((h) => h.textContent).slice(0, 2)).toEqual(['Year 2025', 'Year 2024']);
    expect(screen.queryByText('No allocation data')).toBeNull();
    // The car against B's net worth of 1600.
    expect(within(card('Use Assets (% of net worth)')).getByText('0.0% → 62.5%')).toBeTruthy();
    expect(within(card('Use Assets (% of net worth)')).getByText('+62.5pp')).toBeTruthy();
    expect(within(card('Philanthropy (% of earnings)')).getByText('5.0% → 0.0%')).toBeTruthy();
    expect(within(card('Philanthropy (% of earnings)')).getByText('-5.0pp').className).toContain('tone-negative');
    expect([...document.querySelectorAll('.asset-diff-chip')].map((c) => c.textContent)).toEqual([
      '1 Added',
      '1 Removed',
      '1 Changed',
    ]);
    // Without rates neither the 2024 euros nor the pound fund become dollars: no amount, and the count.
    expect(diffRows()).toEqual([
      ['Savings', 'Cash', '↕ Changed', '$1,500', '—', ''],
      ['Fund', 'Public Equity', '− Removed', '—', '—', ''],
      ['Car', 'Use Assets', '+ Added', '—', '—', ''],
    ]);
    expect(screen.getByText('3 assets without amounts in Asset Changes (exchange rates unavailable)')).toBeTruthy();
    expect(within(screen.getByRole('list', { name: 'Categories' })).getByText('Cash')).toBeTruthy();
  });

  // Guards against asset amounts in their own currencies under the dollar sign, and category codes on screen.
  it('shows amounts in the reference portfolio\'s currency, converted with the cached rates', async () => {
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
    // 500,000 dollars are 250,000 euros.
    expect(diffRows()).toEqual([['House', 'Real Estate', '↕ Changed', '€300,000', '€250,000', '-€50,000-16.7%']]);
    expect(screen.queryByText(/without amounts/)).toBeNull();
    expect(screen.getByRole('button', { name: 'Real Estate category, 1 asset' })).toBeTruthy();
    expect(document.body.textContent).not.toMatch(/REAL_ESTATE|REAL ESTATE|\$300,000/);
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
    const legend = screen.getByRole('heading', { name: 'Net Worth Over Time' }).parentElement!.querySelectorAll('.trend-legend li');
    expect([...legend].map((li) => li.textContent)).toEqual([
      'P1: Y2023 (Dec 31, 2023)',
      'P2: Y2024 (Dec 31, 2024)',
      'P3: Y2025 (Dec 31, 2025)',
    ]);
    for (const title of ['Total Assets Over Time', 'Total Liabilities Over Time', 'Asset Allocation Over Time']) {
      expect(screen.getByRole('heading', { name: title })).toBeTruthy();
    }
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
