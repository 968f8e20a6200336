// The settings page in a real browser against the real services: a tax-rate
// override and a changed PIN that both survive a reload, and a duplicate
// deleted again through the typed-name confirmation; the manual update check
// against a loopback stand-in of the update service.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { createPortfolio, pathOf, typePin, unlockedSessionForFile } from './support/appSession';
import { startUpdateStub, type UpdateStub } from './support/updateStub';

const FIRST_PIN = '5173';
const NEW_PIN = '8024';
let stub: UpdateStub;

beforeAll(async () => {
  stub = await startUpdateStub(null);
});

afterAll(async () => {
  await stub?.close();
});

// After the stub: the session closes before it.
const session = unlockedSessionForFile(FIRST_PIN, ({ page }) => createPortfolio(page, 'Home'));

async function openSettings() {
  await session.page.locator('.nav-link', { hasText: 'Settings' }).click();
  expect(pathOf(session.page)).toBe('/settings');
  await session.page.getByRole('heading', { name: 'Settings' }).waitFor();
}

async function reloadAndUnlock(pin: string) {
  const { page } = session;
  await page.reload();
  await expect.poll(() => page.locator('.pin-dot').count()).toBe(4);
  await typePin(page, pin);
  await page.locator('.sidebar').waitFor();
}

/** The host commands the page sends from now on, noted as it sends them. */
async function recordCommands(): Promise<() => Promise<string[]>> {
  await session.page.evaluate(() => {
    const sent: string[] = [];
    (window as unknown as { __sent: string[] }).__sent = sent;
    const send = window.fetch.bind(window);
    window.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
      const address = input instanceof Request ? input.url : String(input);
      const command = /\/ipc\/([^?]+)/.exec(address)?.[1];
      if (command) sent.push(decodeURIComponent(command));
      return send(input, init);
    };
  });
  return () => session.page.evaluate(() => (window as unknown as { __sent: string[] }).__sent);
}

const card = (title: string) => session.page.locator('.settings-action', { hasText: title });
const notice = () => session.page.getByRole('status');

describe('settings page', () => {
  it('keeps a tax-rate override across a reload', async () => {
    const { page } = session;
    await openSettings();
    await page.locator('.settings-current-name', { hasText: 'Home' }).waitFor();
    await card('Capital Gains Tax Rates').click();
    const usd = page.getByLabel('USD rate');
    expect(await usd.inputValue()).toBe('23.8');
    await usd.fill('15');
    await usd.press('Tab');
    await page.getByRole('button', { name: 'Reset USD to default' }).waitFor();
    // The reset button shows once the override is typed; Done saves the dialog's edits.
    await expect.poll(() => usd.inputValue()).toBe('15.0');
    await page.locator('.tax-rates-dialog').getByRole('button', { name: 'Done' }).click();
    await page.locator('.tax-rates-dialog').waitFor({ state: 'detached' });

    await reloadAndUnlock(FIRST_PIN);
    await openSettings();
    await card('Capital Gains Tax Rates').click();
    expect(await page.getByLabel('USD rate').inputValue()).toBe('15.0');
    expect(await page.getByLabel('EUR rate').inputValue()).toBe('26.4');
    await page.locator('.tax-rates-dialog').getByRole('button', { name: 'Done' }).click();
    await page.locator('.tax-rates-dialog').waitFor({ state: 'detached' });
  });

  it('changes the PIN, which then unlocks the program', async () => {
    const { page } = session;
    await openSettings();
    await card('Change PIN').click();
    const dialog = page.getByRole('dialog', { name: 'Change PIN' });
    await dialog.getByPlaceholder('Enter current PIN').pressSequentially(FIRST_PIN);
    await dialog.getByPlaceholder('Enter new PIN (4-6 digits)').pressSequentially(NEW_PIN);
    await dialog.getByPlaceholder('Re-enter new PIN').pressSequentially(NEW_PIN);
    await dialog.getByRole('button', { name: 'Change PIN' }).click();
    await notice().filter({ hasText: 'PIN changed successfully' }).waitFor();
    await dialog.waitFor({ state: 'detached' });

    await reloadAndUnlock(NEW_PIN);
    await openSettings();
  });

  it('duplicates the portfolio and deletes the copy after its name is typed', async () => {
    const { page } = session;
    await openSettings();
    await card('Duplicate Portfolio').click();
    await page.getByRole('dialog', { name: 'Duplicate Portfolio' }).getByRole('button', { name: 'Duplicate' }).click();
    await notice().filter({ hasText: 'Created "Home (Copy)"' }).waitFor();
    await page.locator('.settings-current-name', { hasText: /^Home$/ }).waitFor();

    await card('Delete Portfolio').click();
    const dialog = page.getByRole('dialog', { name: 'Delete Portfolio' });
    await dialog.getByRole('button', { name: /^Home \(Copy\)/ }).click();
    const confirm = dialog.getByRole('button', { name: 'Delete Portfolio' });
    await dialog.getByPlaceholder('Type portfolio name to confirm').fill('home (copy)');
    expect(await confirm.isDisabled()).toBe(true);
    await dialog.getByPlaceholder('Type portfolio name to confirm').fill('Home (Copy)');
    await confirm.click();
    await notice().filter({ hasText: '"Home (Copy)" has been deleted' }).waitFor();

    await page.locator('.settings-switch').click();
    const choices = page.getByRole('dialog', { name: 'Select Portfolio' }).getByRole('button');
    expect(await choices.allTextContents()).toEqual([expect.stringMatching(/^Home/), 'Cancel']);
    await choices.filter({ hasText: 'Cancel' }).click();
    await page.getByRole('dialog', { name: 'Select Portfolio' }).waitFor({ state: 'detached' });
  });

  it('checks for updates by hand: a failure, the same version, then a newer one', async () => {
    const { page } = session;
    await openSettings();
    const version = (await page.locator('.settings-about').textContent())?.replace(/^RidgewardVersion /, '') ?? '';
    expect(version).toMatch(/^\d+\.\d+\.\d+/);
    const updateCard = page
      .locator('.settings-action')
      .filter({ has: page.getByText(/Check for Updates|Update Available/) });

    await updateCard.click();
    await notice().filter({ hasText: 'Could not check for updates' }).waitFor();

    stub.reply = { version, platform: 'default' };
    await updateCard.click();
    await notice().filter({ hasText: "You're up to date" }).waitFor();
    await updateCard.getByText(/^Last checked: [A-Z][a-z]{2} \d{1,2}, \d{4}/).waitFor();

    stub.reply = { version: '99.0.0', platform: 'default', updateUrl: 'https://updates.example.test/get' };
    await updateCard.click();
    await notice().filter({ hasText: 'Update available: v99.0.0' }).waitFor();
    await updateCard.getByText('Update Available: v99.0.0').waitFor();
    await updateCard.getByRole('button', { name: 'Update Now' }).waitFor();
    // Known update: the card no longer starts a check. A check sends its
    // first command from the click itself, before the click has returned.
    const sent = await recordCommands();
    await updateCard.locator('.settings-action-title').click();
    expect((await sent()).filter((command) => command.startsWith('plugin:http|'))).toEqual([]);
  });
});
