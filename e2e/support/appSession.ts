// One end-to-end session: a private ridgeward-devhost serving the test page,
// a fresh headless Chromium profile, and helpers that drive the lock screens
// as a user would.

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, expect } from 'vitest';

import { startDevhost, type Devhost, type DevhostOptions } from '../../tests/page/devhost';
import { launchChromium, type Browser } from '../chromium';
import { OFFLINE_ENV } from './offline.mjs';
import { testPageDir } from './testPage';

export interface AppSession {
  host: Devhost;
  browser: Browser;
  page: Page;
  console: string[];
  /** Opens the page at a path of the application (token kept). */
  open(path?: string): Promise<void>;
  close(): Promise<void>;
}

export async function startAppSession(options: DevhostOptions = {}): Promise<AppSession> {
  const host = await startDevhost({
    ...options,
    env: { ...OFFLINE_ENV, ...options.env },
    extraArgs: ['--page-dir', await testPageDir(), ...(options.extraArgs ?? [])],
  });
  const browser = await launchChromium();
  const page = await browser.context.newPage();
  const lines: string[] = [];
  page.on('console', (message) => lines.push(message.text()));
  return {
    host,
    browser,
    page,
    console: lines,
    async open(path = '/') {
      await page.goto(`${host.origin}${path}?token=${host.token}`);
    },
    async close() {
      await browser.close();
      await host.stop();
    },
  };
}

/**
 * The session of the calling test file: started before its tests, opened on
 * "/" with `pin` set up, then handed to `prepare`; after them, it must not
 * show the load-error overlay, and it is closed. Its members can be read once
 * the file's tests run.
 */
export function unlockedSessionForFile(pin: string, prepare?: (session: AppSession) => Promise<void>): AppSession {
  let started: AppSession | undefined;
  const running = (): AppSession => {
    if (!started) throw new Error('The session has not started');
    return started;
  };
  beforeAll(async () => {
    started = await startAppSession();
    await started.open('/');
    await setUpPin(started.page, pin);
    await prepare?.(started);
  });
  afterAll(async () => {
    if (!started) return;
    try {
      expect(await showsAppLoadError(started.page)).toBe(false);
    } finally {
      await started.close();
    }
  });
  return {
    get host() {
      return running().host;
    },
    get browser() {
      return running().browser;
    },
    get page() {
      return running().page;
    },
    get console() {
      return running().console;
    },
    open: (path) => running().open(path),
    close: () => running().close(),
  };
}

export const pathOf = (page: Page) => new URL(page.url()).pathname;

/** The lock screens' invisible PIN field. */
export const pinField = (page: Page) => page.locator('.pin-hidden-input');

export async function typePin(page: Page, pin: string): Promise<void> {
  await pinField(page).focus();
  await page.keyboard.type(pin);
}

/** First start: types the PIN twice and submits it, without waiting for the set-up to end. */
export async function choosePin(page: Page, pin: string): Promise<void> {
  await page.getByRole('heading', { name: 'Create PIN' }).waitFor();
  await typePin(page, pin);
  await page.getByRole('button', { name: 'Continue' }).click();
  await page.getByRole('heading', { name: 'Confirm PIN' }).waitFor();
  await typePin(page, pin);
  await page.getByRole('button', { name: 'Set PIN' }).click();
}

/** First start: chooses the PIN and lands in the application. */
export async function setUpPin(page: Page, pin: string): Promise<void> {
  await choosePin(page, pin);
  await page.locator('.sidebar').waitFor();
}

/** True when the diagnostics overlay ("App Load Error") covers the page. */
export async function showsAppLoadError(page: Page): Promise<boolean> {
  return page.locator('#klv-diag-overlay').filter({ hasText: 'App Load Error' }).isVisible();
}

/** The sidebar's portfolio switcher (Settings has a "Switch Portfolio" button of its own). */
export const switcherButton = (page: Page) =>
  page.locator('.sidebar').getByRole('button', { name: 'Switch Portfolio' });

/** Creates a portfolio through the sidebar's switcher and waits for the dialog to close. */
export async function createPortfolio(page: Page, name: string): Promise<void> {
  await switcherButton(page).click();
  await page.getByRole('menuitem', { name: '+ Create New Portfolio' }).click();
  await page.locator('#portfolio-name').fill(name);
  await page.getByRole('dialog').getByRole('button', { name: 'Create Portfolio' }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
  // With another portfolio open, a notice offers the new one; it stays until closed.
  const offer = page.locator('.toast', { hasText: `Created "${name}".` });
  if ((await offer.count()) > 0) await offer.getByRole('button', { name: 'Close notification' }).click();
}

/**
 * Adds an asset through the empty assets page's "Add First Asset" dialog (of
 * `category` and in `currency` when given) and waits for the dialog to close.
 */
export async function addFirstAsset(
  page: Page,
  description: string,
  marketValue: string,
  choices: { category?: string; currency?: string } = {},
): Promise<void> {
  await page.getByRole('button', { name: 'Add First Asset' }).click();
  if (choices.category) await page.locator('#asset-category').selectOption(choices.category);
  await page.locator('#asset-description').fill(description);
  await page.locator('#asset-market-value').pressSequentially(marketValue);
  if (choices.currency) await page.locator('#asset-currency').selectOption(choices.currency);
  await page.getByRole('dialog').getByRole('button', { name: 'Create Asset' }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
}

export type RecordKind = 'liability' | 'income' | 'expense';

/**
 * Adds a record through its empty page's "Add First ..." dialog (of
 * `category` when given, else the dialog's own) and waits for the dialog to close.
 */
export async function addFirstRecord(
  page: Page,
  kind: RecordKind,
  description: string,
  amount: string,
  { category }: { category?: string | { index: number } } = {},
): Promise<void> {
  const name = `${kind[0]!.toUpperCase()}${kind.slice(1)}`;
  await page.getByRole('button', { name: `Add First ${name}` }).click();
  await page.locator(`#${kind}-description`).fill(description);
  if (category !== undefined) await page.locator(`#${kind}-category`).selectOption(category);
  await page.locator(`#${kind}-amount`).pressSequentially(amount);
  await page
    .getByRole('dialog')
    .getByRole('button', { name: `Add ${name}` })
    .click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
}

/** The rows of a query on the session's database, through its host as the page reads them. */
async function hostRows<T>(session: AppSession, query: string): Promise<T[]> {
  const response = await fetch(`${session.host.origin}/ipc/${encodeURIComponent('plugin:sql|select')}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-Ridgeward-Token': session.host.token },
    body: JSON.stringify({ db: 'sqlite:ridgeward.db', query, values: [] }),
  });
  if (!response.ok) throw new Error(`the query failed: ${await response.text()}`);
  return (await response.json()) as T[];
}

/** How many rows of the table match the condition. */
export async function countRows(session: AppSession, table: string, where = '1'): Promise<number> {
  const [row] = await hostRows<{ count: number }>(session, `SELECT COUNT(*) AS count FROM ${table} WHERE ${where}`);
  return row?.count ?? 0;
}

/**
 * What a test needs when it runs without the ones before it: the portfolio,
 * created only when there is none yet, and the sidebar showing a current one.
 */
export async function givenPortfolio(session: AppSession, name: string): Promise<void> {
  if ((await countRows(session, 'portfolios')) === 0) await createPortfolio(session.page, name);
  await expect.poll(() => session.page.locator('.ridgeward-name').textContent()).not.toBe('No Portfolio');
}

export interface Navigation {
  kind: 'pushState' | 'replaceState';
  url: string;
  state: unknown;
}

/**
 * Records every change of the page's address from now on (until a reload);
 * the returned function reads the record. A second call starts it afresh.
 */
export async function recordNavigations(page: Page): Promise<() => Promise<Navigation[]>> {
  await page.evaluate(() => {
    const w = window as unknown as { __navigations?: Navigation[] };
    if (w.__navigations) {
      w.__navigations.length = 0;
      return;
    }
    const record: Navigation[] = (w.__navigations = []);
    for (const kind of ['pushState', 'replaceState'] as const) {
      const original = history[kind].bind(history);
      history[kind] = (state: unknown, unused: string, url?: string | URL | null) => {
        record.push({ kind, url: String(url), state });
        original(state, unused, url);
      };
    }
  });
  return () => page.evaluate(() => (window as unknown as { __navigations?: Navigation[] }).__navigations ?? []);
}
