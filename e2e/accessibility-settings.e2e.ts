// The settings page's dialogs from the keyboard (see
// support/accessibilityWalk.ts): the refusals under their fields, every
// dialog the page opens and the package import's questions.

import { describe, expect, it } from 'vitest';

import { testEndpoint } from '../tests/page/devhost';
import {
  audit,
  focusInside,
  isFocused,
  nav,
  PACKAGE_PASSWORD,
  session,
  settingsCard,
  walkDialog,
} from './support/accessibilityWalk';

describe('settings dialogs from the keyboard', () => {
  it('refusals shown under their fields pass: a tax rate and the package passwords', async () => {
    const { page } = session;
    await nav('Settings');
    const findings: string[] = [];
    await settingsCard('Capital Gains Tax Rates').click();
    await page.getByLabel('USD rate').fill('12,5');
    await page.getByLabel('USD rate').press('Enter');
    await page.locator('.tax-rates-refusal').waitFor();
    findings.push(...(await audit('tax rate refused')));
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });

    await settingsCard('Export Encrypted Package').click();
    await page.getByPlaceholder('Password', { exact: true }).fill('harborlights');
    await page.getByPlaceholder('Confirm Password').fill('harborlight');
    await page.getByRole('button', { name: 'Export', exact: true }).click();
    await page.locator('#package-password-confirm-error').waitFor();
    findings.push(...(await audit('package password refused')));
    await page.keyboard.press('Escape');
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    expect(findings).toEqual([]);
  });

  it('the settings page: every dialog it opens', async () => {
    await nav('Settings');
    const findings: string[] = [];
    findings.push(
      ...(await walkDialog(
        'select portfolio',
        session.page.locator('.settings-page').getByRole('button', { name: 'Switch Portfolio', exact: true }),
      )),
    );
    for (const title of [
      'Duplicate Portfolio',
      'Edit Portfolio Settings',
      'Delete Portfolio',
      'Capital Gains Tax Rates',
      'Print Quantitative Package',
      'Export to PowerPoint',
      'Export Encrypted Package',
      'Backup All Portfolios',
      'Change PIN',
      'Contact Support',
    ]) {
      findings.push(...(await walkDialog(title, settingsCard(title))));
    }
    expect(findings).toEqual([]);
  });

  it('the package import dialogs: password, replace and merge', async () => {
    const { page } = session;
    const single = `${session.host.home}/household.rwpx`;
    const backup = `${session.host.home}/all.rwpx`;
    const exported = async (card: string, path: string, notice: string) => {
      await testEndpoint(session.host, '/__test/dialogs', [path]);
      await settingsCard(card).focus();
      await page.keyboard.press('Enter');
      await page.getByPlaceholder('Password', { exact: true }).fill(PACKAGE_PASSWORD);
      await page.getByPlaceholder('Confirm Password').fill(PACKAGE_PASSWORD);
      // Enter in the last field exports, as the dialog's one primary action.
      await page.keyboard.press('Enter');
      await page.getByRole('status').filter({ hasText: notice }).waitFor();
      await expect.poll(() => isFocused(settingsCard(card))).toBe(true);
    };
    await exported('Export Encrypted Package', single, `Encrypted package saved to ${single}`);
    await exported('Backup All Portfolios', backup, 'Backup exported successfully');

    const importCard = settingsCard('Import Ridgeward Package');
    const findings: string[] = [];
    await testEndpoint(session.host, '/__test/dialogs', [single]);
    findings.push(...(await walkDialog('enter password', importCard)));

    for (const [file, question] of [
      [single, 'Portfolio Already Exists'],
      [backup, 'Bulk Backup Import'],
    ] as const) {
      await testEndpoint(session.host, '/__test/dialogs', [file]);
      await importCard.focus();
      await page.keyboard.press('Enter');
      await page.getByPlaceholder('Password', { exact: true }).fill(PACKAGE_PASSWORD);
      await page.keyboard.press('Enter');
      const dialog = page.getByRole('dialog', { name: question });
      await dialog.waitFor();
      await expect
        .poll(() => focusInside('[aria-modal="true"]'), { message: `${question}: the focus moves in` })
        .toBe(true);
      findings.push(...(await audit(question)));
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      await expect
        .poll(() => isFocused(importCard), { message: `${question}: the focus is back on the card` })
        .toBe(true);
    }
    expect(findings).toEqual([]);
  });
});
