// One end-to-end session: a private ridgeward-devhost serving the test page,
// a fresh headless Chromium profile, and helpers that drive the lock screens
// as a user would.

import type { Page } from 'playwright-core';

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
    extraArgs: ['--page-dir', testPageDir(), ...(options.extraArgs ?? [])],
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

/** Creates a portfolio through the sidebar's switcher and waits for the dialog to close. */
export async function createPortfolio(page: Page, name: string): Promise<void> {
  await page.getByRole('button', { name: 'Switch Portfolio' }).click();
  await page.getByRole('menuitem', { name: '+ Create New Portfolio' }).click();
  await page.locator('#portfolio-name').fill(name);
  await page.getByRole('dialog').getByRole('button', { name: 'Create Portfolio' }).click();
  await page.getByRole('dialog').waitFor({ state: 'detached' });
}
