// Bulk entry in a real browser over the real store and database: typing
// into the grid's cells, the error badge, saving with Ctrl+S and the notice
// that outlives the grid, and an edit-mode expense grid whose new row is
// stored with its flag.

import type { Locator } from 'playwright-core';
import { describe, expect, it } from 'vitest';

import {
  addFirstAsset,
  addFirstRecord,
  countRows,
  createPortfolio,
  typePin,
  unlockedSessionForFile,
} from './support/appSession';

const PIN = '3917';
const session = unlockedSessionForFile(PIN, ({ page }) => createPortfolio(page, 'Home'));

const grid = () => session.page.locator('.bulk-entry-grid');
/** A body cell by its row (from 0) and column header. */
async function cell(row: number, header: string): Promise<Locator> {
  const headers = await grid().locator('[role="columnheader"]').allTextContents();
  const column = headers.indexOf(header);
  if (column < 0) throw new Error(`no column ${header} in ${headers.join('|')}`);
  return grid().locator(`[role="row"][aria-rowindex="${row + 2}"] [role="gridcell"][aria-colindex="${column + 1}"]`);
}
const summaryValue = (label: string) =>
  session.page
    .locator('.bulk-entry-summary-item', { hasText: label })
    .locator('.bulk-entry-summary-value')
    .textContent();

async function typeInto(row: number, header: string, text: string) {
  await (await cell(row, header)).click();
  await session.page.keyboard.type(text);
  await session.page.keyboard.press('Enter');
}

/** The first expense, added on the expenses page through its dialog. */
async function addRent() {
  const { page } = session;
  await page.locator('.nav-link', { hasText: 'Expenses' }).click();
  await addFirstRecord(page, 'expense', 'Rent', '1000', { category: 'HOUSING' });
}

describe('bulk entry', () => {
  it('creates real estate assets typed into the grid and reports them after it closes, above the grid while it is open', async () => {
    const { page } = session;
    await page.locator('.nav-link', { hasText: 'Assets' }).click();
    await addFirstAsset(page, 'Wallet', '100');

    await page.locator('[data-category="REAL_ESTATE"]').getByRole('button', { name: 'Bulk Edit' }).click();
    await page.getByRole('heading', { name: 'Bulk Asset Entry - Real Estate' }).waitFor();
    expect(await summaryValue('Total Rows:')).toBe('5');
    expect(await (await cell(0, 'Liquidity *')).textContent()).toBe('Illiquid');

    await typeInto(0, 'Description *', 'Cabin');
    await typeInto(0, 'Market Value *', '1,250.5');
    await typeInto(0, 'Ownership %', '150');
    expect(await (await cell(0, 'Ownership %')).textContent()).toBe('100.00%');
    expect(await (await cell(0, 'Market Value *')).textContent()).toBe('$1,251');
    await typeInto(1, 'Description *', 'Flat');
    await typeInto(1, 'Description *', ' ');
    expect(await summaryValue('Errors:')).toBe('1');
    await grid().locator('[aria-rowindex="3"] .bulk-entry-row-error-indicator').hover();
    await page.locator('.bulk-entry-row-error-indicator-tooltip li').first().waitFor();
    expect(await page.getByRole('button', { name: /^Save/ }).textContent()).toBe('Save (1)');

    await page.keyboard.press('Control+s');
    await page.getByText('Created 1 asset(s) successfully').waitFor();
    expect(await page.locator('.bulk-entry-container').count()).toBe(0);
    await expect.poll(() => page.locator('.assets-total-value').textContent()).toBe('$1,351');

    // Regression: notices drawn under the grid's box, which covers the whole window.
    await page.locator('[data-category="REAL_ESTATE"]').getByRole('button', { name: 'Bulk Edit' }).click();
    await grid().locator('[aria-rowindex="2"] input[type="checkbox"]').check();
    await page.getByRole('button', { name: 'Copy Selected (1)' }).click();
    const copied = page.getByRole('alert').filter({ hasText: 'Copied 1 row(s).' });
    const onTop = await copied.evaluate(async (notice) => {
      await Promise.all(notice.getAnimations().map((slideIn) => slideIn.finished));
      const box = notice.getBoundingClientRect();
      return notice.contains(document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2));
    });
    expect(onTop).toBe(true);
    await copied.getByRole('button', { name: 'Close notification' }).click();
    await copied.waitFor({ state: 'detached' });
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Exit' }).click();
    await page.locator('.bulk-entry-container').waitFor({ state: 'detached' });
  });

  it('adds an expense row in the edit-mode grid with its discretionary flag', async () => {
    const { page } = session;
    await addRent();

    await page.getByRole('button', { name: 'Bulk Edit' }).click();
    await page.getByRole('heading', { name: 'Bulk Expense Entry (Edit Mode)' }).waitFor();
    expect(await grid().locator('[role="columnheader"]', { hasText: 'Linked Liability' }).count()).toBe(0);
    await page.getByRole('button', { name: '+ Add Row' }).click();
    await typeInto(1, 'Name *', 'Concerts');
    await (await cell(1, 'Discretionary')).click();
    await page.locator('.bulk-entry-dropdown-editor').selectOption('true');
    expect(await (await cell(1, 'Discretionary')).textContent()).toBe('Yes');
    // Regression: a category cell showed its code ("HOUSING") right after a label was picked from its own list.
    await (await cell(1, 'Category *')).click();
    await page.locator('.bulk-entry-dropdown-editor').selectOption('DEBT_SERVICE');
    expect(await (await cell(1, 'Category *')).textContent()).toBe('Debt Service');
    expect(await (await cell(0, 'Category *')).textContent()).toBe('Housing');
    await page.getByRole('button', { name: 'Save (1)' }).click();
    await page.locator('.bulk-entry-container').waitFor({ state: 'detached' });

    // What the grid shows after a reload comes from the database.
    await page.reload();
    await expect.poll(() => page.locator('.pin-dot').count()).toBe(4);
    await typePin(page, PIN);
    await page.locator('.sidebar').waitFor();
    await page.locator('.nav-link', { hasText: 'Expenses' }).click();
    await page.getByRole('button', { name: 'Bulk Edit' }).click();
    const flags = [];
    for (const row of [0, 1]) {
      flags.push([
        await (await cell(row, 'Name *')).textContent(),
        await (await cell(row, 'Discretionary')).textContent(),
      ]);
    }
    expect(flags.sort()).toEqual([
      ['Concerts', 'Yes'],
      ['Rent', 'No'],
    ]);

    // An edit whose only dirty row has an error sends nothing and keeps the grid open to correct it.
    const rentRow = (await (await cell(0, 'Name *')).textContent()) === 'Rent' ? 0 : 1;
    await typeInto(rentRow, 'Name *', ' ');
    expect(await summaryValue('Errors:')).toBe('1');
    await page.getByRole('button', { name: 'Save (1)' }).click();
    await page.getByRole('button', { name: 'Save (1)' }).waitFor();
    expect(await page.locator('.bulk-entry-container').count()).toBe(1);
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Exit' }).click();
    await page.locator('.bulk-entry-container').waitFor({ state: 'detached' });
    expect(await page.getByText('Rent', { exact: true }).count()).toBe(1);
  });

  // Guards against a refused key dropping the open cell's selection, so "$250" typed over 100 stored 100,250.
  it.each(['$250', ' 250', 'x250'])(
    'typing %j over a selected amount keeps the selection for the digits',
    async (typed) => {
      const { page } = session;
      // The expense grid the test before leaves open, or one over an expense of its own.
      if ((await page.locator('.bulk-entry-container').count()) === 0) {
        if ((await countRows(session, 'expenses')) === 0) await addRent();
        else await page.locator('.nav-link', { hasText: 'Expenses' }).click();
        await page.getByRole('button', { name: 'Bulk Edit' }).click();
        await page.getByRole('heading', { name: 'Bulk Expense Entry (Edit Mode)' }).waitFor();
      }
      await (await cell(0, 'Amount *')).dblclick();
      const editor = page.locator('.bulk-entry-currency-editor');
      await expect
        .poll(() => editor.evaluate((input: HTMLInputElement) => input.selectionEnd! - input.selectionStart!))
        .toBeGreaterThan(0);
      await page.keyboard.type(typed[0]!);
      expect(await page.locator('.bulk-entry-cell-refusal').textContent()).toContain('Enter the amount in digits');
      await page.keyboard.type(typed.slice(1));
      expect(await editor.inputValue()).toBe('250');
      await page.keyboard.press('Enter');
      expect(await (await cell(0, 'Amount *')).textContent()).toBe('$250');
    },
  );

  // Regression: Enter stored "12,5" and "abc" as 0 and "1.234,56" as 1.23 while the cell showed why it refused them.
  it('Enter on a refused or unfinished amount keeps the cell open with its reason, and the row keeps its amount', async () => {
    const { page } = session;
    if ((await page.locator('.bulk-entry-container').count()) === 0) {
      if ((await countRows(session, 'expenses')) === 0) await addRent();
      else await page.locator('.nav-link', { hasText: 'Expenses' }).click();
      await page.getByRole('button', { name: 'Bulk Edit' }).click();
      await page.getByRole('heading', { name: 'Bulk Expense Entry (Edit Mode)' }).waitFor();
    }
    await page.getByRole('button', { name: '+ Add Row' }).click();
    const row = (await grid().locator('[role="row"]').count()) - 2;
    await typeInto(row, 'Name *', 'Parking');
    const editor = page.locator('.bulk-entry-currency-editor');
    for (const text of ['12,5', 'abc', '1.234,56']) {
      await (await cell(row, 'Amount *')).click();
      await editor.waitFor();
      await page.keyboard.type(text);
      await page.keyboard.press('Enter');
      expect(await editor.count(), text).toBe(1);
      expect(await page.locator('.bulk-entry-cell-refusal').textContent(), text).not.toBe('');
      await page.keyboard.press('Tab');
      await editor.waitFor({ state: 'detached' });
      expect(await (await cell(row, 'Amount *')).textContent(), text).toBe('$0');
    }
    await typeInto(row, 'Amount *', '1,250');
    expect(await (await cell(row, 'Amount *')).textContent()).toBe('$1,250');
  });
});
