// The dashboard in a real browser against the real services: the empty view
// and its create button, the figures and the pie of a portfolio entered on the
// assets page, a failed rate refresh, and both exports written through the
// host's confirmation box, save dialog and file write.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { describe, expect, it } from 'vitest';

import { testEndpoint } from '../tests/page/devhost';
import { pdfPages } from '../ui/export/pdf/__fixtures__/reportFixtures';
import { addFirstAsset, givenPortfolio, pathOf, unlockedSessionForFile } from './support/appSession';

const session = unlockedSessionForFile('7391');

const notice = () => session.page.getByRole('status');

async function addCashAsset(description: string, value: string, currency = 'USD'): Promise<void> {
  const { page } = session;
  await page.locator('[data-category="CASH"]').getByRole('button', { name: '+ Add' }).click();
  const dialog = page.getByRole('dialog');
  await page.locator('#asset-description').fill(description);
  await page.locator('#asset-market-value').pressSequentially(value);
  await page.locator('#asset-currency').selectOption(currency);
  await dialog.getByRole('button', { name: 'Create Asset' }).click();
  await dialog.waitFor({ state: 'detached' });
}

/** The dashboard of the portfolio the first test creates. */
async function onTheDashboard(): Promise<void> {
  await givenPortfolio(session, 'Household');
  await session.page.locator('.nav-link', { hasText: 'Dashboard' }).click();
  await session.page.getByRole('heading', { name: 'Household' }).waitFor();
}

describe('dashboard', () => {
  it('creates the first portfolio from the empty view', async () => {
    const { page } = session;
    await page.getByRole('heading', { name: 'No Portfolio Found' }).waitFor();
    await page.getByRole('button', { name: 'Create Portfolio' }).click();
    await page.locator('#portfolio-name').fill('Household');
    await page.getByRole('dialog').getByRole('button', { name: 'Create Portfolio' }).click();
    await page.getByRole('heading', { name: 'Household' }).waitFor();
    expect(await page.locator('.page-subtitle').textContent()).toBe('Click to manage portfolios');
  });

  it('shows the assets entered on the assets page, leaving out the one without a rate', async () => {
    const { page } = session;
    await givenPortfolio(session, 'Household');
    await page.locator('.nav-link', { hasText: 'Assets' }).click();
    await addFirstAsset(page, 'Checking', '12500');
    await addCashAsset('Euro account', '900', 'EUR');

    await page.locator('.nav-link', { hasText: 'Dashboard' }).click();
    await expect.poll(() => page.locator('.dashboard-net-worth-value').textContent()).toBe('$12,500');
    expect(await page.locator('.allocation-legend-line').allTextContents()).toEqual(['Cash100.0%$12,500']);
    expect(await page.locator('.allocation-pie circle').count()).toBe(1);
    await page.getByText('⚠ 1 asset not included in allocation (exchange rates unavailable)').waitFor();
    await page.locator('.dashboard-header').click();
    expect(pathOf(page)).toBe('/settings');
    await page.goBack();
    await page.locator('.dashboard-net-worth-value').waitFor();
  });

  it('reports a failed rate refresh in the rate notice', async () => {
    const { page } = session;
    await onTheDashboard();
    await page.getByRole('button', { name: 'Refresh Rates' }).click();
    await notice()
      .filter({ hasText: 'Unable to fetch exchange rates. Please check your internet connection.' })
      .waitFor({ timeout: 15_000 });
    expect(await page.getByText(/^Last updated: /).textContent()).toBe('Last updated: Never');
    await notice().waitFor({ state: 'detached', timeout: 8_000 });
  });

  it('writes the slide deck after the warning, and the PDF report through the options dialog', async () => {
    const { page, host } = session;
    await onTheDashboard();
    const deck = join(host.home, 'Household.pptx');
    await testEndpoint(host, '/__test/dialogs', [true, deck]);
    await page.getByRole('button', { name: 'Export to PowerPoint' }).click();
    await notice()
      .filter({ hasText: `PowerPoint file saved to ${deck}` })
      .waitFor();
    expect(readFileSync(deck).subarray(0, 2).toString()).toBe('PK');

    const report = join(host.home, 'Household_Report.pdf');
    await page.getByRole('button', { name: 'Print Quantitative Package' }).click();
    const dialog = page.getByRole('dialog');
    // The only portfolio is the current one, so there is nothing to compare with.
    expect(await dialog.getByRole('switch', { name: 'Include Comparison' }).count()).toBe(0);
    await dialog.getByRole('switch', { name: 'Password Protection' }).click();
    await testEndpoint(host, '/__test/dialogs', [report]);
    await dialog.getByRole('button', { name: 'Export PDF' }).click();
    await notice()
      .filter({ hasText: `PDF report saved to ${report}` })
      .waitFor();
    expect(pdfPages(readFileSync(report)).join('\n')).toContain('Portfolio: Household');
  });
});
