// The comparison page in a real browser against the real services: two
// portfolios side by side with the asset changes table, then three as a trend.

import { describe, expect, it } from 'vitest';

import { addFirstAsset, createPortfolio, pathOf, unlockedSessionForFile } from './support/appSession';

const PIN = '7319';
const session = unlockedSessionForFile(PIN, async ({ page }) => {
  // The only portfolio is the current one, so the asset lands in it.
  await createPortfolio(page, 'Savings Plan');
  await page.locator('.nav-link', { hasText: 'Assets' }).click();
  await addFirstAsset(page, 'Rainy day', '12000', { category: 'CASH' });
  await createPortfolio(page, 'Fresh Start');
  await createPortfolio(page, 'Third Book');
  await page.locator('.nav-link', { hasText: 'Compare' }).click();
  expect(pathOf(page)).toBe('/comparison');
});

const option = (name: string) => session.page.locator('.portfolio-option', { hasText: name });
const cardChange = (title: string) =>
  session.page.locator('.comparison-card', { hasText: title }).locator('.comparison-card-change');

describe('comparison page', () => {
  it('compares two portfolios side by side, the first pick as the reference', async () => {
    const { page } = session;
    await page.getByText('Select Portfolios to Compare').waitFor();
    await option('Savings Plan').click();
    await page.getByText('Select 1 more portfolio to compare').waitFor();
    await option('Fresh Start').click();
    await page.getByRole('button', { name: 'Compare Side-by-Side' }).click();

    await page.getByText('Net Worth Change').waitFor();
    expect(
      await page
        .locator('.comparison-card', { hasText: 'Net Worth Change' })
        .locator('.comparison-card-value')
        .textContent(),
    ).toBe('-$12,000');
    expect(await cardChange('Total Assets Change').textContent()).toBe('-100.0%');
    expect(await cardChange('Total Liabilities Change').textContent()).toBe('+0.0%');
    // One donut with the cash slice, the other empty.
    expect(await page.locator('.comparison-donut svg .recharts-pie-sector').count()).toBe(1);
    expect(await page.getByText('No allocation data').count()).toBe(1);
    expect(await page.locator('.comparison-legend li').allTextContents()).toEqual(['Cash']);

    const table = page.locator('.asset-diff-table');
    expect(await table.locator('.asset-diff-chip').allTextContents()).toEqual(['1 Removed']);
    const row = table.locator('.asset-diff-row');
    expect(await row.locator('td').allTextContents()).toEqual(['Rainy day', 'Cash', '− Removed', '$12,000', '—', '']);
    await table.getByRole('button', { name: 'Cash category, 1 asset' }).click();
    expect(await row.count()).toBe(0);
  });

  it('follows three portfolios as a trend', async () => {
    const { page } = session;
    // The three, where the test before has not picked them already.
    for (const name of ['Savings Plan', 'Fresh Start', 'Third Book']) {
      if ((await option(name).getAttribute('aria-pressed')) !== 'true') await option(name).click();
    }
    await page.getByRole('button', { name: 'View Trends' }).click();
    await page.getByRole('heading', { name: 'Portfolio Trends' }).waitFor();
    for (const title of [
      'Net Worth Over Time',
      'Total Assets Over Time',
      'Total Liabilities Over Time',
      'Asset Allocation Over Time',
    ]) {
      await page.getByRole('heading', { name: title }).waitFor();
    }
    const netWorth = page.locator('.trend-chart', { hasText: 'Net Worth Over Time' });
    expect(
      await netWorth.locator('.recharts-cartesian-axis-tick-value', { hasText: /^P\d$/ }).allTextContents(),
    ).toEqual(['P1', 'P2', 'P3']);
    // Hovering the line shows every point's label at once.
    const onLine = await netWorth.locator('.recharts-line-curve').evaluate((path: SVGPathElement) => {
      const point = path.getPointAtLength(path.getTotalLength() / 4).matrixTransform(path.getScreenCTM()!);
      return { x: point.x, y: point.y };
    });
    await page.mouse.move(onLine.x, onLine.y);
    await expect.poll(() => netWorth.locator('.trend-point-tooltip').count()).toBe(3);
    // 12,000 in the portfolio's currency and compact form, never "$0.01M".
    expect(await netWorth.locator('.trend-point-tooltip').first().textContent()).toMatch(
      /^Savings Plan\$12\.0K[A-Z][a-z]{2} \d{1,2}, \d{4}$/,
    );
    await page.mouse.move(5, 5);
    await expect.poll(() => netWorth.locator('.trend-point-tooltip').count()).toBe(0);
    expect(await page.locator('.allocation-trend-footer').textContent()).toBe(
      '3 portfolios compared · Savings Plan → Third Book',
    );
  });
});
