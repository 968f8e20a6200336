// The assets page in a real browser against the real services: the empty
// state, adding through the dialog with fields that follow the category,
// totals that leave out what cannot be converted, persistence across an
// unlock, and deleting from the keyboard.

import { describe, expect, it } from 'vitest';

import { countRows, createPortfolio, pathOf, typePin, unlockedSessionForFile } from './support/appSession';

const PIN = '4826';
const session = unlockedSessionForFile(PIN, async ({ page }) => {
  await createPortfolio(page, 'Home');
  await page.locator('.nav-link', { hasText: 'Assets' }).click();
  expect(pathOf(page)).toBe('/assets');
});

const totalAssets = () => session.page.locator('.assets-total-value').textContent();
const category = (code: string) => session.page.locator(`[data-category="${code}"]`);

/**
 * The private equity asset the first test adds, for a test that runs without
 * it: added through the dialog when the database has none.
 */
async function givenFundI(): Promise<void> {
  const { page } = session;
  const added = await givenAssetIn('PRIVATE_EQUITY', async () => {
    await page.locator('#asset-description').fill('Fund I');
    await page.locator('#asset-equity-value').pressSequentially('250000');
    await page.locator('#asset-ownership').fill('12.5');
  });
  if (added)
    await expect.poll(() => category('PRIVATE_EQUITY').locator('.asset-category-count').textContent()).toBe('1 asset');
}

/**
 * Adds an asset of the category through the dialog when the database has
 * none, `fill` filling its other fields; answers whether it added one.
 */
async function givenAssetIn(code: string, fill: () => Promise<void>): Promise<boolean> {
  const { page } = session;
  if ((await countRows(session, 'assets', `category = '${code}'`)) > 0) return false;
  await page
    .getByRole('button', { name: 'Add First Asset' })
    .or(category(code).getByRole('button', { name: '+ Add' }))
    .first()
    .click();
  const dialog = page.getByRole('dialog');
  await page.locator('#asset-category').selectOption(code);
  await fill();
  await dialog.getByRole('button', { name: 'Create Asset' }).click();
  await dialog.waitFor({ state: 'detached' });
  return true;
}

describe('assets page', () => {
  it('adds a private equity asset from the empty state; the dialog follows the category', async () => {
    const { page } = session;
    await page.getByRole('heading', { name: 'No Assets Yet' }).waitFor();
    await page.getByRole('button', { name: 'Add First Asset' }).click();
    const dialog = page.getByRole('dialog');
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('asset-description');
    expect(await page.locator('#asset-market-value').count()).toBe(1);

    await page.locator('#asset-category').selectOption('PRIVATE_EQUITY');
    expect(await page.locator('#asset-market-value').count()).toBe(0);
    expect(await page.locator('#asset-liquidity').inputValue()).toBe('ILLIQUID');
    await page.locator('#asset-type').selectOption('Other');
    expect(await dialog.getByLabel(/^Custom Asset Type/).count()).toBe(1);
    expect(await page.locator('label[for="asset-type-description"]').textContent()).toBe(
      'Custom Asset Type (Private Equity)',
    );

    await page.locator('#asset-description').fill('Fund I');
    await page.locator('#asset-equity-value').pressSequentially('250000');
    expect(await page.locator('#asset-equity-value').inputValue()).toBe('250,000');
    await page.locator('#asset-ownership').fill('150');
    await dialog.getByRole('button', { name: 'Create Asset' }).click();
    await dialog.getByText('Enter a percentage from 0 to 100 with at most two decimals').waitFor();
    await page.locator('#asset-ownership').fill('12.5');
    await page.locator('#asset-ownership').press('Enter');
    await dialog.waitFor({ state: 'detached' });

    await expect.poll(totalAssets).toBe('$250,000');
    expect(await category('PRIVATE_EQUITY').locator('.asset-category-count').textContent()).toBe('1 asset');
    // No cost was entered, so there is no gain to show.
    expect(await category('PRIVATE_EQUITY').locator('.asset-gain').count()).toBe(0);
  });

  it('leaves an asset in another currency out of the total while no rates are cached', async () => {
    const { page } = session;
    await givenFundI();
    await category('CASH').getByRole('button', { name: '+ Add' }).click();
    const dialog = page.getByRole('dialog');
    expect(await page.locator('#asset-category').inputValue()).toBe('CASH');
    await page.locator('#asset-description').fill('Euro savings');
    await page.locator('#asset-market-value').pressSequentially('900');
    await page.locator('#asset-currency').selectOption('EUR');
    await dialog.getByRole('button', { name: 'Create Asset' }).click();
    await dialog.waitFor({ state: 'detached' });

    await page.getByText('⚠ 1 asset not included (exchange rates unavailable)').waitFor();
    expect(await totalAssets()).toBe('$250,000');
    expect(await category('CASH').locator('.asset-category-unconverted').textContent()).toBe('⚠ 1 not converted');
  });

  it('keeps the assets across a reload and unlock, and edits one', async () => {
    const { page } = session;
    await givenFundI();
    await page.reload();
    await expect.poll(() => page.locator('.pin-dot').count()).toBe(4);
    await typePin(page, PIN);
    await page.locator('.sidebar').waitFor();
    await page.locator('.nav-link', { hasText: 'Assets' }).click();
    await expect.poll(totalAssets).toBe('$250,000');

    await category('PRIVATE_EQUITY').locator('.asset-category-label').click();
    await category('PRIVATE_EQUITY').getByText('Fund I').click();
    const dialog = page.getByRole('dialog');
    expect(await page.locator('#asset-equity-value').inputValue()).toBe('250,000');
    expect(await page.locator('#asset-ownership').inputValue()).toBe('12.5');
    await page.locator('#asset-equity-value').fill('300000');
    await dialog.getByRole('button', { name: 'Save Changes' }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(totalAssets).toBe('$300,000');

    await category('PRIVATE_EQUITY').getByText('Fund I').click();
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
  });

  it('deletes an asset with Enter in the confirmation', async () => {
    const { page } = session;
    await givenFundI();
    // Open, as the test before leaves it.
    if ((await category('PRIVATE_EQUITY').locator('.asset-category-arrow').textContent()) === '▶') {
      await category('PRIVATE_EQUITY').locator('.asset-category-label').click();
    }
    await category('PRIVATE_EQUITY').getByTitle('Delete asset').click();
    const confirm = page.getByRole('alertdialog');
    expect(await confirm.textContent()).toContain('Are you sure you want to delete Fund I?');
    expect(await confirm.getByText('Impact:').count()).toBe(0);
    // The focus is still on the card's "Delete" button behind the backdrop.
    await page.keyboard.press('Enter');
    await confirm.waitFor({ state: 'detached' });
    await expect.poll(() => page.getByText('Fund I', { exact: true }).count()).toBe(0);
    expect(await countRows(session, 'assets', "category = 'PRIVATE_EQUITY'")).toBe(0);
  });

  // Guards against a category opened further down the page taking the page back to its top.
  it('keeps the page where it is when a category further down opens', async () => {
    const { page } = session;
    await page.setViewportSize({ width: 1200, height: 600 });
    await givenAssetIn('OTHERS', async () => {
      await page.locator('#asset-description').fill('Stamp album');
      await page.locator('#asset-market-value').pressSequentially('400');
    });
    const frame = page.locator('.main-content');
    await frame.evaluate((element) => element.scrollTo({ top: element.scrollHeight }));
    const before = await frame.evaluate((element) => element.scrollTop);
    expect(before).toBeGreaterThan(0);
    await category('OTHERS').locator('.asset-category-label').click();
    await category('OTHERS').getByText('Stamp album').waitFor();
    expect(await frame.evaluate((element) => element.scrollTop)).toBe(before);
  });
});
