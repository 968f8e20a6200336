// @vitest-environment jsdom
// The settings page over the real store, SQL and lock services (ridgeward-devhost):
// the empty state, duplicate, delete confirmation, PIN change, version and notices.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { MemoryRouter } from 'react-router-dom';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { testEndpoint } from '../../../tests/page/devhost';
import { assetInput, portfolioInput, selectNewPortfolio, storeHostForFile } from '../../../tests/page/state/support';
import { requestAddress } from '../../../tests/page/requestAddress';
import { EXCHANGE_RATE_API_URL } from '../../build-settings';
import { configureBridge } from '../../services/bridge';
import { databaseService } from '../../services/database';
import { authService } from '../../services/lock';
import { logger } from '../../shared/logger';
import { longOperationStore } from '../../shared/notice/longOperation';
import { noticeStore } from '../../shared/notice/notices';
import { getStore } from '../../shared/store';
import { Settings } from './Settings';

const host = storeHostForFile();

beforeEach(async () => {
  // The notice slot outlives the page, and each posting's timer empties it: with the
  // timers faked, a test's pending timers are dropped at its end instead of emptying
  // the slot in the middle of the next test.
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'], shouldAdvanceTime: true });
  longOperationStore.setState({ busyText: null });
  noticeStore.setState({ slot: null });
  localStorage.clear();
});

afterEach(() => {
  cleanup();
  vi.clearAllTimers();
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

const realFetch = globalThis.fetch;
function scriptRateService(answer: () => Promise<Response>) {
  vi.stubGlobal('fetch', (input: string | URL | Request, init?: RequestInit) =>
    requestAddress(input) === EXCHANGE_RATE_API_URL ? answer() : realFetch(input, init),
  );
}

const store = () => getStore().getState();
const notice = () => screen.queryByRole('status')?.textContent ?? null;
const dialog = (name: string) => screen.getByRole('dialog', { name });
const card = (title: string) => screen.getByText(title).closest('.settings-action') as HTMLElement;

function renderSettings() {
  return render(
    <MemoryRouter>
      <Settings />
    </MemoryRouter>,
  );
}

// Long enough for the waits on an export's first load below; only a failing test takes it.
describe('settings page', { timeout: 180_000 }, () => {
  it('without any portfolio refuses the portfolio actions and shows the host version', async () => {
    renderSettings();
    expect(screen.getByText('No Portfolio Selected')).toBeTruthy();
    await waitFor(() => expect(screen.getByText(/^Version /).textContent).not.toBe('Version 1.0.0'));

    for (const title of [
      'Duplicate Portfolio',
      'Print Quantitative Package',
      'Export Encrypted Package',
      'Export to PowerPoint',
    ]) {
      await userEvent.click(card(title));
      expect(notice(), title).toBe('No portfolio selected');
    }
    await userEvent.click(card('Backup All Portfolios'));
    expect(notice()).toBe('No portfolios to back up');
    await userEvent.click(card('Edit Portfolio Settings'));
    expect(screen.queryByRole('dialog')).toBeNull();

    await userEvent.click(card('Delete Portfolio'));
    expect(within(dialog('Delete Portfolio')).getByText('No portfolios available to delete')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Cancel' }));

    await userEvent.click(screen.getByRole('button', { name: 'Switch Portfolio' }));
    expect(
      within(dialog('Select Portfolio'))
        .getAllByRole('button')
        .map((b) => b.textContent),
    ).toEqual(['Cancel']);
  });

  it('keeps the default version when the host refuses to answer', async () => {
    // The refusal is handed to the page from memory once it has arrived, so
    // that the turn of the event loop after it finds the page done with it.
    let refused!: () => void;
    const refusal = new Promise<void>((resolve) => (refused = resolve));
    vi.stubGlobal('fetch', async (input: string | URL | Request, init?: RequestInit) => {
      const answer = await realFetch(input, init);
      if (!requestAddress(input).endsWith(`/ipc/${encodeURIComponent('plugin:app|version')}`)) return answer;
      const body = await answer.arrayBuffer();
      refused();
      return new Response(body, { status: answer.status, headers: answer.headers });
    });
    configureBridge(host().origin, { 'X-Ridgeward-Token': 'wrong' });
    try {
      renderSettings();
      await act(async () => {
        await refusal;
        await new Promise((resolve) => setImmediate(resolve));
      });
      expect(screen.getByText(/^Version /).textContent).toBe('Version 1.0.0');
    } finally {
      configureBridge(host().origin, { 'X-Ridgeward-Token': host().token });
    }
  });

  it('duplicates the current portfolio without selecting the copy', async () => {
    const main = await selectNewPortfolio('Main');
    renderSettings();
    await userEvent.click(card('Duplicate Portfolio'));
    expect(within(dialog('Duplicate Portfolio')).getByText('Create a copy of "Main"?')).toBeTruthy();
    await userEvent.click(screen.getByRole('button', { name: 'Duplicate' }));
    await waitFor(() => expect(notice()).toBe('Created "Main (Copy)"'));
    expect(
      store()
        .portfolios.map((p) => p.name)
        .sort(),
    ).toEqual(['Main', 'Main (Copy)']);
    expect(store().currentPortfolio?.id).toBe(main.id);
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('deletes only after the exact name is typed', async () => {
    await store().createPortfolio(portfolioInput('Other', 'EUR'));
    await selectNewPortfolio('Main');
    renderSettings();
    await userEvent.click(card('Delete Portfolio'));
    const panel = dialog('Delete Portfolio');
    expect(within(panel).getByText(/• Current$/).textContent).toContain('USD');
    const confirm = within(panel).getByRole<HTMLButtonElement>('button', { name: 'Delete Portfolio' });
    const field = within(panel).getByPlaceholderText('Type portfolio name to confirm');

    for (const typed of ['main', 'Main ', 'Mai', ' Main']) {
      await userEvent.clear(field);
      await userEvent.type(field, typed);
      expect(confirm.disabled, JSON.stringify(typed)).toBe(true);
    }
    await userEvent.clear(field);
    await userEvent.type(field, 'Main');
    expect(confirm.disabled).toBe(false);

    // Choosing another portfolio empties the typed text.
    await userEvent.click(within(panel).getByText('Other'));
    expect(within(panel).getByPlaceholderText<HTMLInputElement>('Type portfolio name to confirm').value).toBe('');
    await userEvent.click(within(panel).getByText('Main'));
    await userEvent.type(within(panel).getByPlaceholderText('Type portfolio name to confirm'), 'Main');
    await userEvent.click(confirm);

    await waitFor(() => expect(notice()).toBe('"Main" has been deleted'));
    expect(store().portfolios.map((p) => p.name)).toEqual(['Other']);
    expect(await databaseService.getAllPortfolios()).toHaveLength(1);
  });

  it('changes the PIN after its checks, and shows the lock service refusal in the dialog', async () => {
    await authService.initialize();
    expect(await authService.setupPin('1357')).toMatchObject({ success: true });
    renderSettings();
    await userEvent.click(card('Change PIN'));
    const panel = dialog('Change PIN');
    const [currentPin, newPin, confirmation] = [
      'Enter current PIN',
      'Enter new PIN (4-6 digits)',
      'Re-enter new PIN',
    ].map((placeholder) => within(panel).getByPlaceholderText<HTMLInputElement>(placeholder));
    const submit = within(panel).getByRole<HTMLButtonElement>('button', { name: 'Change PIN' });
    expect(submit.disabled).toBe(true);

    await userEvent.type(currentPin!, '13a5b7');
    expect(currentPin!.value).toBe('1357');
    expect(currentPin!.type).toBe('password');
    await userEvent.type(newPin!, '1357');
    await userEvent.type(confirmation!, '1357');
    await userEvent.click(submit);
    expect(within(panel).getByRole('alert').textContent).toBe('New PIN must be different from current PIN');
    await userEvent.click(within(panel).getAllByRole('button', { name: 'Show PIN' })[0]!);
    expect(newPin!.type).toBe('text');

    await userEvent.clear(currentPin!);
    await userEvent.type(currentPin!, '9999');
    expect(within(panel).queryByRole('alert')).toBeNull();
    await userEvent.clear(newPin!);
    await userEvent.type(newPin!, '2468');
    await userEvent.clear(confirmation!);
    await userEvent.type(confirmation!, '2468');
    await userEvent.click(submit);
    await waitFor(() => expect(within(panel).getByRole('alert').textContent).toMatch(/PIN/));
    expect(notice()).toBeNull();

    await userEvent.clear(currentPin!);
    await userEvent.type(currentPin!, '1357');
    // Enter in the last field submits, as the dialog's one primary action.
    await userEvent.type(confirmation!, '{Enter}');
    await waitFor(() => expect(notice()).toBe('PIN changed successfully'));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(await authService.verifyPin('2468')).toMatchObject({ success: true });
  });

  async function fillPinDialog(currentPin: string, nextPin: string) {
    await userEvent.click(card('Change PIN'));
    const panel = dialog('Change PIN');
    await userEvent.type(within(panel).getByPlaceholderText('Enter current PIN'), currentPin);
    await userEvent.type(within(panel).getByPlaceholderText('Enter new PIN (4-6 digits)'), nextPin);
    await userEvent.type(within(panel).getByPlaceholderText('Re-enter new PIN'), nextPin);
    return within(panel).getByRole('button', { name: 'Change PIN' });
  }

  /** Holds every PIN change of the lock service until `release` is called. */
  function holdPinChanges() {
    const real = authService.changePin.bind(authService);
    let release = () => {};
    const gate = new Promise<void>((resolve) => (release = resolve));
    const change = vi.spyOn(authService, 'changePin').mockImplementation(async (...args) => {
      await gate;
      return real(...args);
    });
    return { change, release };
  }

  // Regression: keys reached the page behind the overlay, and Enter pressed three times ran three changes.
  it('Enter pressed three times on "Change PIN" runs one change', async () => {
    await authService.initialize();
    expect(await authService.setupPin('1357')).toMatchObject({ success: true });
    renderSettings();
    const { change, release } = holdPinChanges();
    const submit = await fillPinDialog('1357', '2468');
    submit.focus();
    await userEvent.keyboard('{Enter}');
    await screen.findByText('Changing PIN...');
    await userEvent.keyboard('{Enter}{Enter}');
    release();
    await waitFor(() => expect(notice()).toBe('PIN changed successfully'));
    expect(change).toHaveBeenCalledTimes(1);
    expect(await authService.verifyPin('2468')).toMatchObject({ success: true });
  });

  // Regression: after leaving the page and coming back the overlay was gone and the result never shown.
  it('the overlay and the result notice survive leaving the page and coming back', async () => {
    await authService.initialize();
    expect(await authService.setupPin('1357')).toMatchObject({ success: true });
    const page = renderSettings();
    const { release } = holdPinChanges();
    await userEvent.click(await fillPinDialog('1357', '2468'));
    await screen.findByText('Changing PIN...');
    page.unmount();
    renderSettings();
    expect(screen.getByRole('alert').textContent).toBe('Changing PIN...');
    release();
    await waitFor(() => expect(notice()).toBe('PIN changed successfully'));
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('empties the notice slot when the oldest posting times out', async () => {
    renderSettings();
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    fireEvent.click(card('Duplicate Portfolio'));
    act(() => {
      vi.advanceTimersByTime(2000);
    });
    fireEvent.click(card('Print Quantitative Package'));
    act(() => {
      vi.advanceTimersByTime(2999);
    });
    expect(notice()).toBe('No portfolio selected');
    act(() => {
      vi.advanceTimersByTime(1);
    });
    expect(notice()).toBeNull();
  });

  it('writes the slide deck with a comparison chosen in the options dialog; a dismissed save says nothing', async () => {
    vi.spyOn(logger, 'error').mockImplementation(() => undefined);
    await store().createPortfolio(portfolioInput('Older', 'USD'));
    const main = await selectNewPortfolio('Main');
    await store().addAsset({ ...assetInput(main.id, 'Savings', 1000), category: 'CASH' });
    renderSettings();

    await userEvent.click(card('Export to PowerPoint'));
    let options = within(screen.getByRole('dialog'));
    await userEvent.click(options.getByRole('switch', { name: 'Include Comparison' }));
    await userEvent.selectOptions(options.getByRole<HTMLSelectElement>('combobox'), 'Older (Jan 1, 2026)');
    const target = join(host().home, 'deck.pptx');
    await testEndpoint(host(), '/__test/dialogs', [target]);
    await userEvent.click(options.getByRole('button', { name: 'Export PowerPoint' }));
    // The deck writer loads on first use: in a full run on a busy machine that has taken more than 15 s.
    await waitFor(() => expect(notice()).toBe(`PowerPoint file saved to ${target}`), { timeout: 60_000 });
    expect(screen.queryByRole('alert')).toBeNull();
    expect(readFileSync(target).subarray(0, 2).toString()).toBe('PK');

    await userEvent.click(card('Print Quantitative Package'));
    options = within(screen.getByRole('dialog'));
    await userEvent.click(options.getByRole('switch', { name: 'Password Protection' }));
    await testEndpoint(host(), '/__test/dialogs', [null]);
    const from = ((await testEndpoint(host(), '/__test/log')) as Array<{ command: string }>).length;
    // Every notice posted from here on, also one gone again before a look (the deck's may time out meanwhile).
    const posted: string[] = [];
    const observer = new MutationObserver(() => {
      const text = notice();
      if (text !== null && text !== `PowerPoint file saved to ${target}` && !posted.includes(text)) posted.push(text);
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    await userEvent.click(options.getByRole('button', { name: 'Export PDF' }));
    // The busy overlay stays until the export has handled the dismissed dialog.
    await waitFor(
      async () => {
        const log = (await testEndpoint(host(), '/__test/log')) as Array<{ command: string }>;
        expect(log.slice(from).map((entry) => entry.command)).toContain('plugin:dialog|save');
      },
      { timeout: 60_000 },
    );
    await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
    observer.disconnect();
    expect(posted).toEqual([]);
  });

  it('refuses the exports of an imported portfolio with an expiry', async () => {
    const main = await selectNewPortfolio('Main');
    act(() =>
      getStore().setState({ currentPortfolio: { ...main, isImported: true, expiresAt: new Date('2030-01-01') } }),
    );
    renderSettings();
    for (const title of ['Print Quantitative Package', 'Export Encrypted Package', 'Export to PowerPoint']) {
      expect(card(title).className, title).toContain('settings-action-disabled');
      expect(within(card(title)).getByText('Imported portfolios with expiry cannot be exported')).toBeTruthy();
      await userEvent.click(card(title));
    }
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(notice()).toBeNull();
    expect(card('Backup All Portfolios').className).not.toContain('settings-action-disabled');
  });

  it('refreshes the rates, shows the cached time on the next visit, and reports a failed refresh', async () => {
    vi.spyOn(logger, 'error').mockImplementation(() => undefined);
    scriptRateService(() =>
      Promise.resolve(new Response(JSON.stringify({ rates: { USD: 1, EUR: 0.9 }, time_last_updated: 1_780_000_000 }))),
    );
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'], shouldAdvanceTime: true });
    const first = renderSettings();
    await waitFor(() => expect(within(card('Update Exchange Rates')).getByText('Not yet updated')).toBeTruthy());
    await userEvent.click(card('Update Exchange Rates'));
    await waitFor(() => expect(notice()).toBe('Exchange rates updated successfully'));
    const shown = within(card('Update Exchange Rates')).getByText(/^Last updated: /).textContent;
    first.unmount();

    scriptRateService(() => Promise.reject(new TypeError('Failed to fetch')));
    renderSettings();
    await waitFor(() =>
      expect(within(card('Update Exchange Rates')).getByText(/^Last updated: /).textContent).toBe(shown),
    );
    await userEvent.click(card('Update Exchange Rates'));
    await act(() => vi.advanceTimersByTimeAsync(3_000));
    await waitFor(() =>
      expect(notice()).toBe('Failed to update exchange rates. Please check your internet connection.'),
    );
  });
});
