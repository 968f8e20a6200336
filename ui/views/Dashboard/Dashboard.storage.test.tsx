// @vitest-environment jsdom
// The dashboard over the real store, rate cache, SQL, dialog and file services
// (ridgeward-devhost): what it shows, the rate refresh and the two exports.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { act, cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { testEndpoint } from '../../../tests/page/devhost';
import { execute, portfolioInput, selectNewPortfolio, storeHostForFile } from '../../../tests/page/state/support';
import { requestAddress } from '../../../tests/page/requestAddress';
import { EXCHANGE_RATE_API_URL } from '../../build-settings';
import { pdfPages } from '../../export/pdf/__fixtures__/reportFixtures';
import { invoke } from '../../services/bridge';
import { logger } from '../../shared/logger';
import type { Asset } from '../../shared/domain';
import { getStore } from '../../shared/store';
import { Dashboard } from './Dashboard';
import { SLIDE_DECK_WARNING } from './useDashboardExports';

const host = storeHostForFile();
const realFetch = globalThis.fetch;

beforeEach(() => {
  // The page's confirm goes to the host's confirmation box, as the host's page script routes it.
  vi.stubGlobal('confirm', (message: string) => invoke('plugin:dialog|confirm', { message }));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const store = () => getStore().getState();

type NewAsset = Omit<Asset, 'id' | 'createdAt' | 'updatedAt' | 'portfolioId'>;
const addAsset = (fields: Partial<NewAsset> & Pick<NewAsset, 'category' | 'marketValue'>) =>
  store().addAsset({
    portfolioId: store().currentPortfolio!.id,
    description: fields.category,
    liquidity: 'LIQUID',
    currency: 'USD',
    ...fields,
  });

function renderDashboard() {
  return render(
    <MemoryRouter>
      <Dashboard />
    </MemoryRouter>,
  );
}

/** The value shown beside a row's label. */
const rowValue = (label: string) => screen.getByText(label).nextElementSibling?.textContent;
const notices = () => screen.queryAllByRole('status').map((notice) => notice.textContent);

/** Every notice text shown from now on, also one that went again before a look. */
function noticesShown() {
  const texts: Array<string | null> = [];
  const observer = new MutationObserver(() => {
    for (const text of notices()) if (!texts.includes(text)) texts.push(text);
  });
  observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  return { texts, stop: () => observer.disconnect() };
}

interface LogEntry {
  command: string;
  args: Record<string, unknown>;
}
const hostLog = async () => (await testEndpoint(host(), '/__test/log')) as LogEntry[];

// An export loads its writer on first use; in a full run every worker's
// modules come from one transform server, so on a busy machine that load alone
// has taken more than 15 s. Only a failing wait takes this long.
const EXPORT_WAIT = { timeout: 60_000 };
const EXPORT_TESTS = { timeout: 180_000 };

describe('dashboard views', () => {
  it('without a portfolio offers to create one, then shows its overview', async () => {
    renderDashboard();
    expect(screen.getByRole('heading', { name: 'No Portfolio Found' })).toBeTruthy();
    expect(screen.getByText('Create your first portfolio to get started')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Create Portfolio' }));
    await userEvent.type(screen.getByLabelText(/^Name/), 'Family');
    await userEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Create Portfolio' }));
    await waitFor(() => expect(screen.queryByRole('dialog')).toBeNull());
    // The layout selects a portfolio when none is current; here the test does.
    await act(() => store().selectPortfolio(store().portfolios[0]!.id));

    await screen.findByRole('heading', { name: 'Family' });
    expect(screen.getByText('Click to manage portfolios')).toBeTruthy();
    expect(screen.getByRole('link').getAttribute('href')).toBe('/settings');
    expect(
      screen.getByText('Net Worth', { selector: '.dashboard-net-worth-label' }).nextElementSibling?.textContent,
    ).toBe('$0');
    expect(screen.getByText('Add assets to see allocation breakdown')).toBeTruthy();
    expect(screen.getByText('Enter cost basis on your assets to see embedded capital gains')).toBeTruthy();
    expect(rowValue('Debt-to-Equity Ratio')).toBe('N/A');
    expect(screen.getByText('Last updated: Never')).toBeTruthy();
    expect(screen.queryByText('Philanthropy')).toBeNull();
  });

  it.each([
    { name: 'a store error replaces the overview', state: { error: 'disk full' }, text: 'Error: disk full' },
    { name: 'loading without a summary', state: { isLoading: true }, text: 'Loading...' },
  ])('$name', async ({ state, text }) => {
    await selectNewPortfolio('Main');
    renderDashboard();
    await screen.findByRole('heading', { name: 'Main' });
    act(() => getStore().setState({ ...state, computedSummary: null }));
    expect(screen.getByText(text)).toBeTruthy();
    expect(screen.queryByRole('heading', { name: 'Main' })).toBeNull();
  });

  it.each([
    { name: 'keeps the summary the store holds instead of computing it again', held: true },
    { name: 'computes a summary when the store holds none', held: false },
  ])('on opening $name', async ({ held }) => {
    await selectNewPortfolio('Main');
    await addAsset({ category: 'CASH', marketValue: 1000 });
    if (!held) getStore().setState({ computedSummary: null });
    const before = store().computedSummary;
    renderDashboard();
    await screen.findByRole('heading', { name: 'Main' });
    expect(rowValue('Total Assets (1)')).toBe('$1,000');
    if (held) expect(store().computedSummary).toBe(before);
    else expect(store().computedSummary).not.toBeNull();
  });

  it('shows the figures of a mixed portfolio, its allocation, use assets and philanthropy', async () => {
    await store().createPortfolio(portfolioInput('Older', 'USD'));
    await store().createPortfolio(portfolioInput('Oldest', 'USD'));
    const main = await selectNewPortfolio('Main');
    await addAsset({ category: 'CASH', marketValue: 1000, cost: 800 });
    await addAsset({ category: 'STOCKS', marketValue: 3000, cost: 2000 });
    await addAsset({ category: 'REAL_ESTATE', marketValue: 5000, currency: 'EUR', liquidity: 'ILLIQUID' });
    await addAsset({ category: 'USE_ASSETS', marketValue: 1000, liquidity: 'ILLIQUID' });
    await store().addLiability({
      portfolioId: main.id,
      name: 'Loan',
      category: 'LOANS',
      currentBalance: 500,
      currency: 'USD',
      interestType: 'FIXED',
    });
    await store().updatePortfolio(main.id, { philanthropyPercent: 0 });
    renderDashboard();

    await screen.findByText('3 portfolios · Click to manage');
    expect(rowValue('Total Assets (4)')).toBe('$5,000');
    expect(rowValue('Total Liabilities (1)')).toBe('($500)');
    expect(screen.getByText('Based on 2 of 3 assets with cost basis entered')).toBeTruthy();
    expect(screen.getByText('After-Tax Value').parentElement?.className).toBe('total-row total-row-square');

    const legend = [...document.querySelectorAll('.allocation-legend-line')].map((line) => line.textContent);
    expect(legend).toEqual(['Public Equity75.0%$3,000', 'Cash25.0%$1,000']);
    const slices = [...document.querySelectorAll('.allocation-pie path')].map((path) => path.getAttribute('d'));
    expect(slices).toHaveLength(2);
    expect(slices[0]).toContain('A 1 1 0 1 1');
    expect(slices[1]).toContain('A 1 1 0 0 1');
    expect(screen.getByText('⚠ 1 asset not included in allocation (exchange rates unavailable)')).toBeTruthy();
    expect(screen.getByText('⚠ 1 item not included in totals (exchange rates unavailable)')).toBeTruthy();
    // The use assets against the net worth of $5,000 less $500 (the euro asset has no rate).
    expect(screen.getByText('22.2% of net worth').nextElementSibling?.textContent).toBe('$1,000');
    expect(screen.getByText('0.0% of earnings')).toBeTruthy();
  });
});

function scriptRateService(answer: () => Promise<Response>) {
  vi.stubGlobal('fetch', (input: string | URL | Request, init?: RequestInit) =>
    requestAddress(input) === EXCHANGE_RATE_API_URL ? answer() : realFetch(input, init),
  );
}

// Figures a damaged database can hold: they must neither read as a number nor bring the page down.
describe('damaged stored figures', () => {
  it.each([
    ['an overflowed total reads "--", not "$0"', 'UPDATE assets SET market_value = 1e308', '$--', null],
    [
      'an asset currency outside the table is left out and counted',
      "UPDATE assets SET currency = 'BOGUS' WHERE category = 'CASH'",
      '$1,000',
      '⚠ 1 item not included in totals (exchange rates unavailable)',
    ],
    [
      'a base currency outside the table writes the code, without a crash',
      "UPDATE portfolios SET currency = 'US-DOLLAR'",
      'US-DOLLAR 0',
      '⚠ 2 items not included in totals (exchange rates unavailable)',
    ],
  ])('%s', async (_case, damage, totalAssets, warning) => {
    const portfolio = await selectNewPortfolio('Main');
    await addAsset({ category: 'CASH', marketValue: 1000 });
    await addAsset({ category: 'STOCKS', marketValue: 1000 });
    await execute(damage);
    await store().loadPortfolios();
    await store().selectPortfolio(portfolio.id);
    renderDashboard();
    await screen.findByText('Net Worth', { selector: '.dashboard-net-worth-label' });
    expect(rowValue('Total Assets (2)')).toBe(totalAssets);
    expect(screen.queryByText(/not included in totals/)?.textContent ?? null).toBe(warning);
  });
});

describe('rate refresh', () => {
  it('shows the update for 5 s and the time of the new rates', async () => {
    await selectNewPortfolio('Main');
    scriptRateService(() =>
      Promise.resolve(new Response(JSON.stringify({ rates: { USD: 1, EUR: 0.9 }, time_last_updated: 1_780_000_000 }))),
    );
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'], shouldAdvanceTime: true });
    renderDashboard();
    await userEvent.click(await screen.findByRole('button', { name: 'Refresh Rates' }));

    await screen.findByText('Exchange rates updated successfully');
    expect(screen.getByText(/^Last updated: /).textContent).toBe('Last updated: May 28, 2026, 8:26 PM');
    await act(() => vi.advanceTimersByTimeAsync(4_000));
    expect(notices()).toEqual(['Exchange rates updated successfully']);
    await act(() => vi.advanceTimersByTimeAsync(1_100));
    expect(notices()).toEqual([]);
  });

  it('a failed first refresh shows the rate hook message', async () => {
    await selectNewPortfolio('Main');
    scriptRateService(() => Promise.reject(new TypeError('Failed to fetch')));
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'], shouldAdvanceTime: true });
    renderDashboard();
    await userEvent.click(await screen.findByRole('button', { name: 'Refresh Rates' }));
    expect(screen.getByRole('button', { name: 'Updating...' }).hasAttribute('disabled')).toBe(true);
    await act(() => vi.advanceTimersByTimeAsync(3_000));

    await screen.findByText('Unable to fetch exchange rates. Please check your internet connection.');
    expect(screen.getByText('Last updated: Never')).toBeTruthy();
  });
});

/** Host commands of one kind sent since `from` entries of the log. */
async function commandsSince(from: number, command: string): Promise<LogEntry[]> {
  return (await hostLog()).slice(from).filter((entry) => entry.command === command);
}

const exportButtonsEnabled = () =>
  ['Print Quantitative Package', 'Export to PowerPoint'].every(
    (name) => !screen.getByRole('button', { name }).hasAttribute('disabled'),
  );

describe('slide-deck export', EXPORT_TESTS, () => {
  it('asks first; a declined warning or a dismissed save dialog shows nothing', async () => {
    await selectNewPortfolio('Main');
    renderDashboard();
    const slides = await screen.findByRole('button', { name: 'Export to PowerPoint' });

    const from = (await hostLog()).length;
    await testEndpoint(host(), '/__test/dialogs', [false, true, null]);
    await userEvent.click(slides);
    await waitFor(async () => expect(await commandsSince(from, 'plugin:dialog|confirm')).toHaveLength(1));
    expect((await commandsSince(from, 'plugin:dialog|confirm'))[0]!.args.message).toBe(SLIDE_DECK_WARNING);

    // The second export asks for a path; a declined one that went on would have asked before it.
    const shown = noticesShown();
    await userEvent.click(slides);
    await waitFor(async () => expect(await commandsSince(from, 'plugin:dialog|save')).toHaveLength(1), EXPORT_WAIT);
    // Disabled while an export runs: enabled again, the dismissed one has ended.
    await waitFor(() => expect(exportButtonsEnabled()).toBe(true));
    shown.stop();
    const dialogs = (await hostLog()).slice(from).filter((entry) => entry.command.startsWith('plugin:dialog|'));
    expect(dialogs.map((entry) => entry.command)).toEqual([
      'plugin:dialog|confirm',
      'plugin:dialog|confirm',
      'plugin:dialog|save',
    ]);
    expect(shown.texts).toEqual([]);
  });

  it('writes the deck and says where; a failed write shows the export error', async () => {
    vi.spyOn(logger, 'error').mockImplementation(() => undefined);
    await selectNewPortfolio('Main');
    await addAsset({ category: 'CASH', marketValue: 1000 });
    renderDashboard();
    const slides = await screen.findByRole('button', { name: 'Export to PowerPoint' });

    const target = join(host().home, 'deck.pptx');
    await testEndpoint(host(), '/__test/dialogs', [true, target]);
    await userEvent.click(slides);
    await screen.findByText(`PowerPoint file saved to ${target}`, undefined, EXPORT_WAIT);
    expect(readFileSync(target).subarray(0, 2).toString()).toBe('PK');

    await testEndpoint(host(), '/__test/dialogs', [true, join(host().home, 'no-such-folder', 'deck.pptx')]);
    await userEvent.click(slides);
    await waitFor(() => expect(notices()[0]).toMatch(/^Failed to export PowerPoint: /), EXPORT_WAIT);
    expect(screen.getByRole('status').className).toBe('page-toast page-toast-error');
  });
});

describe('PDF export', EXPORT_TESTS, () => {
  async function openOptions() {
    await userEvent.click(await screen.findByRole('button', { name: 'Print Quantitative Package' }));
    return within(screen.getByRole('dialog'));
  }

  it('offers only the other portfolios and writes the protected report with the comparison', async () => {
    await store().createPortfolio(portfolioInput('Older', 'USD'));
    await selectNewPortfolio('Main');
    await addAsset({ category: 'CASH', marketValue: 1000 });
    renderDashboard();
    const dialog = await openOptions();
    await userEvent.click(dialog.getByRole('switch', { name: 'Include Comparison' }));
    const choices = dialog.getByRole<HTMLSelectElement>('combobox');
    expect([...choices.options].map((option) => option.text)).toEqual([
      '-- Select a portfolio --',
      'Older (Jan 1, 2026)',
    ]);
    await userEvent.selectOptions(choices, 'Older (Jan 1, 2026)');
    await userEvent.type(dialog.getByLabelText('Password'), 'secret1');
    await userEvent.type(dialog.getByLabelText('Confirm Password'), 'secret1');

    const target = join(host().home, 'Main_Report.pdf');
    await testEndpoint(host(), '/__test/dialogs', [target]);
    await userEvent.click(dialog.getByRole('button', { name: 'Export PDF' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    await screen.findByText(`PDF report saved to ${target} (password protected)`, {}, EXPORT_WAIT);
    expect(pdfPages(readFileSync(target), 'secret1').join('\n')).toContain('Main vs Older');
  });

  it.each([
    { name: 'a dismissed save dialog shows nothing', fault: false, notice: [] },
    { name: 'a failure while loading the comparison', fault: true, notice: ['An unexpected error occurred'] },
  ])('$name', async ({ fault, notice }) => {
    vi.spyOn(logger, 'error').mockImplementation(() => undefined);
    await store().createPortfolio(portfolioInput('Older', 'USD'));
    await selectNewPortfolio('Main');
    renderDashboard();
    const dialog = await openOptions();
    await userEvent.click(dialog.getByRole('switch', { name: 'Password Protection' }));
    await userEvent.click(dialog.getByRole('switch', { name: 'Include Comparison' }));
    await userEvent.selectOptions(dialog.getByRole('combobox'), 'Older (Jan 1, 2026)');
    if (fault) await execute('DROP TABLE incomes');

    const from = (await hostLog()).length;
    await testEndpoint(host(), '/__test/dialogs', [null]);
    const shown = noticesShown();
    await userEvent.click(dialog.getByRole('button', { name: 'Export PDF' }));
    // The buttons are disabled while the export runs, which asks for a path or fails before it.
    await waitFor(async () => {
      expect(await commandsSince(from, 'plugin:dialog|save')).toHaveLength(fault ? 0 : 1);
      expect(exportButtonsEnabled()).toBe(true);
      expect(shown.texts).toEqual(notice);
    }, EXPORT_WAIT);
    shown.stop();
  });
});
