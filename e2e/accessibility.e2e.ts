// Every page and every dialog as a keyboard user and an accessibility checker
// see them: each dialog is opened from the keyboard, walked with Tab and
// Shift+Tab (the focus never leaves it), checked by axe in both colour
// schemes at the smallest and a common window size, and closed with Escape,
// after which the focus is back on the control that opened it.

import { AxeBuilder } from '@axe-core/playwright';
import type { Locator } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { testEndpoint } from '../tests/page/devhost';
import { addFirstAsset, addFirstRecord, createPortfolio, unlockedSessionForFile } from './support/appSession';
import { startUpdateStub, type UpdateStub } from './support/updateStub';

const PIN = '4826';
const PACKAGE_PASSWORD = 'Harbor-Lights-2026';
const SCHEMES = ['light', 'dark'] as const;
const SIZES = [
  { width: 900, height: 600 },
  { width: 1200, height: 800 },
] as const;
// WCAG 2.1 A and AA: contrast, names, focus order and the rest of the two levels.
const WCAG_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

let stub: UpdateStub;

beforeAll(async () => {
  stub = await startUpdateStub({ version: '9.0.0', platform: 'default', updateUrl: 'https://updates.example.test/get' });
});

afterAll(async () => {
  await stub?.close();
});

// After the stub: the session closes before it.
const session = unlockedSessionForFile(PIN, async ({ page }) => {
  // Dialogs fade in; without motion they are checked as they stand.
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await createPortfolio(page, 'Household');
  await createPortfolio(page, 'Holiday home');

  // One record of each kind; the euro asset cannot be converted (no rates), which shows the warning lines.
  await nav('Assets');
  await addFirstAsset(page, 'Checking', '12500', { currency: 'EUR' });
  for (const [label, kind] of [['Liabilities', 'liability'], ['Income', 'income'], ['Expenses', 'expense']] as const) {
    await nav(label);
    await addFirstRecord(page, kind, `First ${kind}`, '1000', { category: { index: 1 } });
  }
});

// Not every page has a "page-title" (Compare, Help): the page is there once the link is active and its code has loaded.
async function nav(label: string): Promise<void> {
  await session.page.locator('.nav-link', { hasText: label }).click();
  await session.page.locator('.nav-link.active', { hasText: label }).waitFor();
  await session.page.locator('.main-content > :not(.main-loading)').first().waitFor();
}

/** The axe findings of what is shown now, in both schemes and both sizes; one line per finding. */
async function audit(what: string): Promise<string[]> {
  const { page } = session;
  const findings: string[] = [];
  for (const scheme of SCHEMES) {
    await page.emulateMedia({ colorScheme: scheme, reducedMotion: 'reduce' });
    for (const size of SIZES) {
      await page.setViewportSize(size);
      const { violations } = await new AxeBuilder({ page }).withTags(WCAG_TAGS).analyze();
      for (const violation of violations) {
        const where = violation.nodes.map((node) => `${node.target.join(' ')} (${node.failureSummary?.split('\n')[1]?.trim() ?? ''})`);
        findings.push(`${what}, ${scheme} ${size.width}x${size.height}: ${violation.id}: ${where.join('; ')}`);
      }
    }
  }
  await page.emulateMedia({ colorScheme: 'light', reducedMotion: 'reduce' });
  await page.setViewportSize({ width: 1200, height: 800 });
  return findings;
}

const isFocused = (control: Locator) => control.evaluate((element) => element === document.activeElement);
const focusInside = (layer: string) =>
  session.page.evaluate((selector) => Boolean(document.activeElement?.closest(selector)), layer);
/** Focuses the layer's first or last control that Tab can reach. */
const focusEnd = (layer: string, end: 'first' | 'last') =>
  session.page.evaluate(
    ([selector, which]) => {
      const controls = [
        ...document
          .querySelector(selector!)!
          .querySelectorAll<HTMLElement>('button, input, select, textarea, a[href], [tabindex]'),
      ].filter((control) => control.tabIndex >= 0 && !control.matches(':disabled') && control.getClientRects().length > 0);
      (which === 'first' ? controls[0] : controls.at(-1))?.focus();
    },
    [layer, end],
  );

// Enough presses to pass a few controls; the wrap at both ends is checked from the ends themselves.
const TAB_PRESSES = 4;

interface DialogCase {
  /** The layer's selector; a modal dialog by default. */
  layer?: string;
  /** The key that opens it on its opener; Enter by default. */
  openKey?: string;
}

/**
 * Opens a dialog with Enter on its opener, checks that the focus went in and
 * that Tab and Shift+Tab keep it there (also past its last and first
 * controls), audits it, closes it with Escape and checks that the focus is
 * back on the opener. Answers the audit's findings.
 */
async function walkDialog(what: string, opener: Locator, { layer = '[aria-modal="true"]', openKey = 'Enter' }: DialogCase = {}): Promise<string[]> {
  const { page } = session;
  await opener.focus();
  await page.keyboard.press(openKey);
  await page.locator(layer).first().waitFor();
  await expect.poll(() => focusInside(layer), { message: `${what}: the focus moves in` }).toBe(true);
  for (const key of ['Tab', 'Shift+Tab']) {
    for (let press = 0; press < TAB_PRESSES; press += 1) {
      await page.keyboard.press(key);
      expect(await focusInside(layer), `${what}: ${key} ${press + 1} stays inside`).toBe(true);
    }
  }
  for (const [end, key] of [
    ['last', 'Tab'],
    ['first', 'Shift+Tab'],
  ] as const) {
    await focusEnd(layer, end);
    await page.keyboard.press(key);
    expect(await focusInside(layer), `${what}: ${key} from the ${end} control wraps inside`).toBe(true);
  }
  const findings = await audit(what);
  await page.keyboard.press('Escape');
  await page.locator(layer).first().waitFor({ state: 'detached' });
  await expect.poll(() => isFocused(opener), { message: `${what}: the focus is back on its opener` }).toBe(true);
  return findings;
}

const button = (name: string | RegExp) => session.page.getByRole('button', { name, exact: typeof name === 'string' });
const settingsCard = (title: string) => session.page.locator('.settings-action', { hasText: title }).locator('.settings-action-main');

describe('pages', () => {
  it('every page passes in both schemes at 900x600 and 1200x800', async () => {
    const findings: string[] = [];
    for (const label of ['Dashboard', 'Assets', 'Liabilities', 'Income', 'Expenses', 'Compare', 'Settings', 'Help']) {
      await nav(label);
      if (label === 'Assets') await session.page.locator('[data-category="CASH"] .asset-category-heading').click();
      findings.push(...(await audit(label)));
    }
    expect(findings).toEqual([]);
  });

  it('the comparison result passes, its categories opened and closed', async () => {
    const { page } = session;
    await nav('Compare');
    for (const name of ['Household', 'Holiday home']) await page.locator('.portfolio-option', { hasText: name }).click();
    const compare = page.getByRole('button', { name: 'Compare Side-by-Side' });
    const findings = await audit('comparison choice');
    await compare.click();
    await page.getByText('Net Worth Change').waitFor();
    findings.push(...(await audit('comparison result')));
    const category = page.locator('.asset-diff-group-toggle').first();
    await category.focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => category.getAttribute('aria-expanded')).toBe('false');
    findings.push(...(await audit('comparison result, a category closed')));
    expect(findings).toEqual([]);
  });

  it('at 900x600 every navigation entry can be seen, with the update notice in the sidebar', async () => {
    const { page } = session;
    await page.getByRole('status', { name: /App update available/ }).waitFor();
    await page.setViewportSize({ width: 900, height: 600 });
    const cut = await page.evaluate(() => {
      const list = document.querySelector<HTMLElement>('.nav-list')!.getBoundingClientRect();
      return [...document.querySelectorAll<HTMLElement>('.nav-link')]
        .filter((link) => link.getBoundingClientRect().bottom > list.bottom + 0.5)
        .map((link) => link.textContent);
    });
    await page.setViewportSize({ width: 1200, height: 800 });
    expect(cut).toEqual([]);
  });
});

describe('dialogs from the keyboard', () => {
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
    const findings = await walkDialog('exit confirmation', description, { layer: '.bulk-entry-cancel-confirmation', openKey: 'Escape' });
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
    findings.push(...(await walkDialog('select portfolio', session.page.locator('.settings-page').getByRole('button', { name: 'Switch Portfolio', exact: true }))));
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
      await expect.poll(() => focusInside('[aria-modal="true"]'), { message: `${question}: the focus moves in` }).toBe(true);
      findings.push(...(await audit(question)));
      await page.keyboard.press('Escape');
      await dialog.waitFor({ state: 'detached' });
      await expect.poll(() => isFocused(importCard), { message: `${question}: the focus is back on the card` }).toBe(true);
    }
    expect(findings).toEqual([]);
  });
});
