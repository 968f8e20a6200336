// The liabilities, income and expenses pages in a real browser against the
// real services: adding from each empty state, the totals that follow, the
// charitable share, persistence across an unlock, and deleting.

import { describe, expect, it } from 'vitest';

import {
  addFirstRecord,
  countRows,
  createPortfolio,
  pathOf,
  typePin,
  unlockedSessionForFile,
  type RecordKind,
} from './support/appSession';

const PIN = '5173';
const session = unlockedSessionForFile(PIN, ({ page }) => createPortfolio(page, 'Home'));

async function openPage(label: string, path: string) {
  await session.page.locator('.nav-link', { hasText: label }).click();
  expect(pathOf(session.page)).toBe(path);
}

const totalOf = (label: string) =>
  session.page.locator('.record-total', { hasText: label }).locator('.record-total-value').textContent();
const percent = () => session.page.locator('.philanthropy-percent').textContent();

const PAGES: Record<RecordKind, { table: string; label: string; path: string }> = {
  liability: { table: 'liabilities', label: 'Liabilities', path: '/liabilities' },
  income: { table: 'incomes', label: 'Income', path: '/income' },
  expense: { table: 'expenses', label: 'Expenses', path: '/expenses' },
};

/** Adds a record through its page's dialog when the database holds none of its kind. */
async function givenRecord(kind: RecordKind, description: string, amount: string, category?: string) {
  const { table, label, path } = PAGES[kind];
  if ((await countRows(session, table)) > 0) return;
  await openPage(label, path);
  await addFirstRecord(session.page, kind, description, amount, { category });
}

describe('record pages', () => {
  it('adds a liability from the empty state', async () => {
    const { page } = session;
    await openPage('Liabilities', '/liabilities');
    await page.getByRole('button', { name: 'Add First Liability' }).click();
    const dialog = page.getByRole('dialog');
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('liability-description');
    await page.locator('#liability-category').selectOption('');
    await dialog.getByRole('button', { name: 'Add Liability' }).click();
    await dialog.getByText('Category is required').waitFor();

    await page.locator('#liability-description').fill('Home loan');
    await page.locator('#liability-category').selectOption('MORTGAGES');
    await page.locator('#liability-amount').pressSequentially('250000');
    expect(await page.locator('#liability-amount').inputValue()).toBe('250,000');
    await page.locator('#liability-amount').press('Enter');
    await dialog.waitFor({ state: 'detached' });

    await expect.poll(() => totalOf('Total Liabilities')).toBe('$250,000');
    await page.getByRole('heading', { name: 'Mortgages (1)' }).waitFor();
  });

  it('adds an income and a charitable expense; the share follows', async () => {
    const { page } = session;
    await openPage('Income', '/income');
    await page.getByRole('button', { name: 'Add First Income' }).click();
    expect(await page.locator('#income-category').inputValue()).toBe('SALARY');
    await page.locator('#income-description').fill('Day job');
    await page.locator('#income-amount').pressSequentially('200000');
    await page.getByRole('dialog').getByRole('button', { name: 'Add Income' }).click();
    await page.getByRole('dialog').waitFor({ state: 'detached' });
    await expect.poll(() => totalOf('Total Annual Income')).toBe('$200,000');

    await openPage('Expenses', '/expenses');
    await page.getByRole('heading', { name: 'No Expenses Yet' }).waitFor();
    expect(await percent()).toBe('0.00');
    await page.getByRole('button', { name: '+ Add Charitable Expense' }).click();
    expect(await page.locator('#expense-category').inputValue()).toBe('CHARITABLE');
    await page.locator('#expense-description').fill('Food bank');
    await page.locator('#expense-amount').pressSequentially('12345');
    await page.getByRole('dialog').getByRole('button', { name: 'Add Expense' }).click();
    await page.getByRole('dialog').waitFor({ state: 'detached' });

    await expect.poll(() => totalOf('Total Annual Expenses')).toBe('$12,345');
    await expect.poll(percent).toBe('6.17');
    await page.getByText('$12,345 annually').waitFor();
  });

  it('keeps the records across a reload and unlock, and deletes an expense with Enter', async () => {
    const { page } = session;
    // What the tests before add, for a run without them.
    await givenRecord('liability', 'Home loan', '250000', 'MORTGAGES');
    await givenRecord('income', 'Day job', '200000');
    await givenRecord('expense', 'Food bank', '12345', 'CHARITABLE');
    await page.reload();
    await expect.poll(() => page.locator('.pin-dot').count()).toBe(4);
    await typePin(page, PIN);
    await page.locator('.sidebar').waitFor();
    await openPage('Expenses', '/expenses');
    await expect.poll(percent).toBe('6.17');

    await page.getByTitle('Delete expense').click();
    const confirm = page.getByRole('alertdialog');
    expect(await confirm.textContent()).toContain('Are you sure you want to delete Food bank?');
    await page.keyboard.press('Enter');
    await confirm.waitFor({ state: 'detached' });
    await page.getByRole('heading', { name: 'No Expenses Yet' }).waitFor();
    await expect.poll(percent).toBe('0.00');

    await openPage('Liabilities', '/liabilities');
    await expect.poll(() => totalOf('Total Liabilities')).toBe('$250,000');
  });

  // Guards against the windowed list hiding records from the keyboard and the mouse: only the cards in
  // view are drawn, yet Tab walks every record in turn and a card scrolled to deletes as any other.
  it('draws only the liabilities in view; Tab reaches each in turn, and one scrolled to deletes', async () => {
    const { page } = session;
    await page.setViewportSize({ width: 1200, height: 800 });
    const loans = Array.from({ length: 12 }, (_, i) => `Loan ${String(i + 1).padStart(2, '0')}`);
    const debts = Array.from({ length: 12 }, (_, i) => `Debt ${String(i + 13).padStart(2, '0')}`);
    const entries = [
      ...loans.map((name) => ({ name, category: 'LOANS' })),
      ...debts.map((name) => ({ name, category: 'DEBT' })),
    ];
    for (const { name, category } of entries) {
      await page.getByRole('button', { name: '+ Add Liability' }).click();
      await page.locator('#liability-description').fill(name);
      await page.locator('#liability-category').selectOption(category);
      await page.locator('#liability-amount').pressSequentially('100');
      await page.locator('#liability-amount').press('Enter');
      await page.getByRole('dialog').waitFor({ state: 'detached' });
    }
    await expect.poll(() => totalOf('Total Liabilities')).toBe('$252,400');
    await page.getByRole('heading', { name: 'Debt (12)' }).waitFor();
    expect(await page.locator('.record-card').count()).toBeLessThan(25);

    // A list below the view draws only its first and last cards (for the keyboard) from its first drawing on,
    // never cards taken for in view while the list above it had not drawn its own yet.
    await openPage('Dashboard', '/');
    await page.evaluate(() => {
      const drawn: string[] = [];
      Object.assign(window, { debtCardsDrawn: drawn });
      new MutationObserver((records) => {
        for (const record of records) {
          for (const node of record.addedNodes) {
            if (!(node instanceof Element) || !node.closest('[data-category="DEBT"]')) continue;
            for (const name of node.querySelectorAll('.record-card-name')) drawn.push(name.textContent ?? '');
          }
        }
      }).observe(document.body, { childList: true, subtree: true });
    });
    await openPage('Liabilities', '/liabilities');
    await page.getByRole('heading', { name: 'Debt (12)' }).waitFor();
    await expect.poll(() => page.locator('[data-category="DEBT"] .record-card').count()).toBe(2);
    expect(await page.evaluate(() => (window as unknown as { debtCardsDrawn: string[] }).debtCardsDrawn)).toEqual([
      'Debt 13',
      'Debt 24',
    ]);

    const cardName = '.record-card-name';
    const focusedRecord = () =>
      page.evaluate((selector) => {
        const focused = document.activeElement;
        return focused?.closest('.record-card')?.querySelector(selector)?.textContent ?? null;
      }, cardName);
    // Each card takes the focus twice (its edit button, then Delete): the names in the order reached.
    const walk = async (key: string, from: string | null = null) => {
      const seen: string[] = [];
      let last = from;
      for (;;) {
        await page.keyboard.press(key);
        const name = await focusedRecord();
        if (name === null || seen.length > 30) return seen;
        if (name !== last) seen.push(name);
        last = name;
      }
    };
    const everyRecord = [...loans, 'Home loan', ...debts];
    await page.getByRole('button', { name: '+ Add Liability' }).focus();
    expect(await walk('Tab')).toEqual(everyRecord);
    await page.locator('.record-delete-button').last().focus();
    expect(await focusedRecord()).toBe('Debt 24');
    expect(await walk('Shift+Tab', 'Debt 24')).toEqual([...everyRecord].reverse().slice(1));

    // Back at the top, the last card is not drawn until the page is scrolled down to it.
    await page.locator('.main-content').evaluate((frame) => frame.scrollTo(0, 0));
    const last = page.locator('.record-card', { hasText: 'Debt 23' });
    await expect.poll(() => last.count()).toBe(0);
    await page.locator('.main-content').hover();
    while ((await last.count()) === 0) await page.mouse.wheel(0, 600);
    const remove = last.getByRole('button', { name: 'Delete' });
    expect(await remove.getAttribute('title')).toBe('Delete liability');
    await remove.click();
    const confirm = page.getByRole('alertdialog');
    expect(await confirm.textContent()).toContain('Are you sure you want to delete Debt 23?');
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await confirm.waitFor({ state: 'detached' });
    await page.getByRole('heading', { name: 'Debt (11)' }).waitFor();
    expect(await last.count()).toBe(0);
    await expect.poll(() => totalOf('Total Liabilities')).toBe('$252,300');
  });
});

const DIALOG_SIZES = [
  { width: 900, height: 600 },
  { width: 1200, height: 800 },
];

// Inside the window and on top at its centre, so a click lands on it.
const saveButtonReachable = () =>
  session.page.locator('.form-modal-save').evaluate((button) => {
    const box = button.getBoundingClientRect();
    const inside = box.top >= 0 && box.left >= 0 && box.bottom <= window.innerHeight && box.right <= window.innerWidth;
    const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return inside && hit !== null && button.contains(hit);
  });

/** A body taller than its room scrolls under the wheel. */
async function bodyScrollsWhenItOverflows() {
  const body = session.page.locator('.form-modal-body');
  const overflows = await body.evaluate((element) => element.scrollHeight > element.clientHeight + 1);
  if (!overflows) return true;
  await body.hover();
  await session.page.mouse.wheel(0, 400);
  await expect.poll(() => body.evaluate((element) => element.scrollTop)).toBeGreaterThan(0);
  return true;
}

async function closeDialog() {
  await session.page.locator('.form-modal-cancel').click();
  await session.page.getByRole('dialog').waitFor({ state: 'detached' });
}

// Guards against the dialog's form not passing on its bounded height, which hid the buttons of longer dialogs.
describe.each(DIALOG_SIZES)('record dialogs at $width x $height', (size) => {
  it.each([
    ['Liabilities', '/liabilities', /^\+ Add Liability$|^Add First Liability$/],
    ['Income', '/income', /^\+ Add Income$|^Add First Income$/],
    ['Expenses', '/expenses', /^\+ Add Expense$|^Add First Expense$/],
  ])('the %s dialog shows its save button', async (label, path, opener) => {
    const { page } = session;
    await page.setViewportSize(size);
    await openPage(label, path);
    await page.getByRole('button', { name: opener }).first().click();
    await expect.poll(saveButtonReachable).toBe(true);
    expect(await bodyScrollsWhenItOverflows()).toBe(true);
    await closeDialog();
  });

  it('the asset dialog shows its save button for every category', async () => {
    const { page } = session;
    await page.setViewportSize(size);
    await openPage('Assets', '/assets');
    await page.getByRole('button', { name: 'Add First Asset' }).click();
    const categories = await page
      .locator('#asset-category option')
      .evaluateAll((options) => options.map((option) => (option as HTMLOptionElement).value));
    expect(categories).toHaveLength(13);
    for (const category of categories) {
      await page.locator('#asset-category').selectOption(category);
      await expect.poll(saveButtonReachable, { message: category }).toBe(true);
      expect(await bodyScrollsWhenItOverflows()).toBe(true);
      await page.locator('.form-modal-body').evaluate((element) => element.scrollTo(0, 0));
    }
    await closeDialog();
  });
});
