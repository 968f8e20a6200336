// The sidebar's and the record pages' dialogs from the keyboard (see
// support/accessibilityWalk.ts), and the bulk grid's keyboard rules.

import { describe, expect, it } from 'vitest';

import { audit, button, focusInside, isFocused, nav, session, walkDialog } from './support/accessibilityWalk';

describe('sidebar and record dialogs from the keyboard', () => {
  it('the sidebar: the switcher, the new-portfolio dialog and the update confirmation', async () => {
    const { page } = session;
    await nav('Dashboard');
    const findings = await walkDialog('switcher', button('Switch Portfolio'), { layer: '.switcher-popup' });
    // "+ Create New Portfolio" replaces the pop-up; the focus comes back to the switcher's button.
    await button('Switch Portfolio').focus();
    await page.keyboard.press('Enter');
    await page.getByRole('menuitem', { name: '+ Create New Portfolio' }).focus();
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'Create Portfolio' }).waitFor();
    await expect.poll(() => page.evaluate(() => document.activeElement?.id)).toBe('portfolio-name');
    findings.push(...(await audit('create portfolio')));
    await page.keyboard.press('Escape');
    await expect.poll(() => isFocused(button('Switch Portfolio'))).toBe(true);

    const indicator = page.getByRole('status', { name: /App update available/ });
    await indicator.waitFor();
    findings.push(...(await walkDialog('update confirmation', indicator)));
    expect(findings).toEqual([]);
  });

  it('the record pages: add, delete and the bulk grid', async () => {
    const { page } = session;
    const findings: string[] = [];
    await nav('Assets');
    const cash = page.locator('[data-category="CASH"]');
    findings.push(...(await walkDialog('asset dialog', cash.getByRole('button', { name: '+ Add' }))));
    if ((await page.locator('.asset-card').count()) === 0) {
      await cash.locator('.asset-category-heading').focus();
      await page.keyboard.press('Enter');
    }
    findings.push(...(await walkDialog('edit asset', page.locator('.asset-card-main').first())));
    findings.push(...(await walkDialog('delete asset', page.locator('.asset-delete-button').first())));
    for (const [label, add] of [
      ['Liabilities', '+ Add Liability'],
      ['Income', '+ Add Income'],
      ['Expenses', '+ Add Expense'],
    ] as const) {
      await nav(label);
      findings.push(...(await walkDialog(`${label} dialog`, button(add))));
      findings.push(...(await walkDialog(`edit in ${label}`, page.locator('.record-card-main').first())));
      findings.push(...(await walkDialog(`delete in ${label}`, page.locator('.record-delete-button').first())));
    }
    expect(findings).toEqual([]);
  });

  // Guards against Escape in a cell editor leaving the grid, and the grid losing the keyboard after its confirmation.
  it('the bulk grid: Escape drops a cell edit, asks before leaving, and gives the keyboard back to the cell', async () => {
    const { page } = session;
    await nav('Assets');
    const bulkEdit = page.locator('[data-category="CASH"]').getByRole('button', { name: 'Bulk Edit' });
    await bulkEdit.focus();
    await page.keyboard.press('Enter');
    const grid = page.locator('.bulk-entry-grid');
    await grid.waitFor();
    await expect.poll(() => focusInside('.bulk-entry-modal-dialog')).toBe(true);

    const description = grid.locator('[role="row"][aria-rowindex="2"] [role="gridcell"][aria-colindex="3"]');
    await description.click();
    const editor = page.locator('.bulk-entry-text-editor');
    await editor.waitFor();
    await page.keyboard.type(' edited');
    await page.keyboard.press('Escape');
    await editor.waitFor({ state: 'detached' });
    expect(await page.getByRole('dialog', { name: 'Exit Bulk Entry?' }).count()).toBe(0);
    expect(await description.textContent()).toBe('Checking');
    await expect.poll(() => isFocused(description)).toBe(true);

    // Escape on a cell asks before leaving; Escape again closes only the question.
    const findings = await walkDialog('exit confirmation', description, {
      layer: '.bulk-entry-cancel-confirmation',
      openKey: 'Escape',
    });
    await page.keyboard.press('ArrowRight');
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-colindex'))).toBe('4');
    findings.push(...(await audit('bulk grid')));

    await page.keyboard.press('Escape');
    await page.getByRole('dialog', { name: 'Exit Bulk Entry?' }).waitFor();
    await page.getByRole('button', { name: 'Exit' }).focus();
    await page.keyboard.press('Enter');
    await grid.waitFor({ state: 'detached' });
    await expect.poll(() => isFocused(bulkEdit)).toBe(true);
    expect(findings).toEqual([]);
  });
});
