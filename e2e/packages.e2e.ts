// Encrypted packages as a user handles them in a real browser: an export from
// the settings page written through the host's save dialog and file write, the
// same file dropped on the window and imported over its own portfolio, and a
// backup of all portfolios.

import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

import { unzipSync } from 'fflate';
import { describe, expect, it } from 'vitest';

import { testEndpoint } from '../tests/page/devhost';
import { addFirstAsset, pathOf, unlockedSessionForFile } from './support/appSession';

const PASSWORD = 'Harbor-Lights-2026';

const session = unlockedSessionForFile('7391', async ({ page }) => {
  await page.getByRole('button', { name: 'Create Portfolio' }).click();
  await page.locator('#portfolio-name').fill('Household');
  await page.getByRole('dialog').getByRole('button', { name: 'Create Portfolio' }).click();
  await page.getByRole('heading', { name: 'Household' }).waitFor();
  await page.locator('.nav-link', { hasText: 'Assets' }).click();
  await addFirstAsset(page, 'Checking', '12500');
  await page.locator('.nav-link', { hasText: 'Settings' }).click();
});

const notice = () => session.page.getByRole('status').filter({ hasNotText: /\.\.\.$/ });

async function answerDialogs(...answers: unknown[]): Promise<void> {
  await testEndpoint(session.host, '/__test/dialogs', answers);
}

async function setPasswords(): Promise<void> {
  const dialog = session.page.getByRole('dialog', { name: 'Set Package Password' });
  await dialog.getByPlaceholder('Password', { exact: true }).fill(PASSWORD);
  await dialog.getByPlaceholder('Confirm Password').fill(PASSWORD);
}

describe('encrypted packages', () => {
  const target = () => join(session.host.home, 'household.rwpx');

  /** From the settings page, with a 7-day expiry. */
  async function exportPackage(): Promise<void> {
    const { page } = session;
    await page.getByText('Export Encrypted Package').click();
    await setPasswords();
    await page.getByRole('button', { name: '7 days' }).click();
    await answerDialogs(target());
    await page.getByRole('button', { name: 'Export', exact: true }).click();
    await notice()
      .filter({ hasText: `Encrypted package saved to ${target()}` })
      .waitFor();
  }

  it('exports the current portfolio as a four-entry archive with a 7-day expiry', async () => {
    await exportPackage();

    const entries = unzipSync(readFileSync(target()));
    expect(Object.keys(entries)).toEqual(['metadata.json', 'data.enc', 'salt.txt', 'iv.txt']);
    const metadata = JSON.parse(Buffer.from(entries['metadata.json']!).toString('utf8')) as Record<string, unknown>;
    expect(metadata).toMatchObject({ portfolioName: 'Household', assetCount: 1, liabilityCount: 0 });
    const days = (Date.parse(String(metadata.expiresAt)) - Date.parse(String(metadata.createdAt))) / 86_400_000;
    expect(Math.round(days)).toBe(7);
    expect(readFileSync(target()).includes(Buffer.from('Checking'))).toBe(false);
  });

  it('takes the file dropped on the window and replaces the portfolio after asking', async () => {
    const { page } = session;
    // The file of the test before, or one of its own.
    if (!existsSync(target())) await exportPackage();
    await page.locator('.nav-link', { hasText: 'Dashboard' }).click();
    await testEndpoint(session.host, '/__test/emit', {
      event: 'file-drop',
      payload: { kind: 'drop', paths: [target()] },
    });
    const dialog = page.getByRole('dialog', { name: 'Enter Password' });
    await dialog.waitFor();
    expect(pathOf(page)).toBe('/settings');
    await dialog.getByText('1 asset, 0 liabilities').waitFor();
    await dialog.getByPlaceholder('Password').fill(PASSWORD);
    await dialog.getByPlaceholder('Password').press('Enter');

    const ask = page.getByRole('dialog', { name: 'Portfolio Already Exists' });
    await ask.getByRole('button', { name: 'Replace' }).click();
    await notice()
      .filter({ hasText: /^Successfully imported "Household" with 1 asset and 0 liabilities \(expires / })
      .waitFor();
    expect(await page.getByRole('dialog').count()).toBe(0);
  });

  it('backs up every portfolio into one file', async () => {
    const { page } = session;
    const backup = join(session.host.home, 'everything.rwpx');
    await page.getByText('Backup All Portfolios').click();
    await setPasswords();
    await answerDialogs(backup);
    await page.getByRole('button', { name: 'Export', exact: true }).click();
    await notice().filter({ hasText: 'Backup exported successfully' }).waitFor();
    const metadata = JSON.parse(
      Buffer.from(unzipSync(readFileSync(backup))['metadata.json']!).toString('utf8'),
    ) as Record<string, unknown>;
    expect(metadata).toMatchObject({
      isBulk: true,
      portfolioCount: 1,
      portfolioNames: ['Household'],
      expiresAt: 'never',
    });
  });

  // Regression: a file dropped during a long operation started a second one beside it, and the
  // menu's User Guide left the page while the operation went on under no overlay.
  it('while a backup is being written, refuses the menu and a dropped file, then reports the backup', async () => {
    const { page } = session;
    let release = () => {};
    const held = new Promise<void>((resolve) => (release = resolve));
    const isWrite = (url: URL) => url.pathname.includes('write_file');
    await page.route(isWrite, async (route) => {
      await held;
      await route.continue();
    });
    await page.getByText('Backup All Portfolios').click();
    await setPasswords();
    await answerDialogs(join(session.host.home, 'held.rwpx'));
    await page.getByRole('button', { name: 'Export', exact: true }).click();
    await page.getByRole('alert').filter({ hasText: 'Backing up all portfolios...' }).waitFor();

    const refusal = notice().filter({ hasText: 'Please wait until the current operation has finished' });
    await testEndpoint(session.host, '/__test/emit', { event: 'menu-event', payload: 'user-guide' });
    await refusal.waitFor();
    expect(pathOf(page)).toBe('/settings');
    await refusal.waitFor({ state: 'detached' });
    await testEndpoint(session.host, '/__test/emit', {
      event: 'file-drop',
      payload: { kind: 'drop', paths: [target()] },
    });
    await refusal.waitFor();

    release();
    await notice().filter({ hasText: 'Backup exported successfully' }).waitFor();
    await page.unroute(isWrite);
    expect(pathOf(page)).toBe('/settings');
    expect(await page.getByRole('dialog').count()).toBe(0);
  });
});
