// The accessibility files' session and walks: the pages and dialogs as a
// keyboard user and an accessibility checker see them. A dialog is opened
// from the keyboard, walked with Tab and Shift+Tab (the focus never leaves
// it), checked by axe in both colour schemes at the smallest and a common
// window size, and closed with Escape, after which the focus is back on the
// control that opened it. Each file has a session of its own, with two
// portfolios, a record of each kind and an update on offer.

import { AxeBuilder } from '@axe-core/playwright';
import type { Locator } from 'playwright-core';
import { afterAll, beforeAll, expect } from 'vitest';

import { addFirstAsset, addFirstRecord, createPortfolio, unlockedSessionForFile } from './appSession';
import { startUpdateStub, type UpdateStub } from './updateStub';

const PIN = '4826';
export const PACKAGE_PASSWORD = 'Harbor-Lights-2026';
const SCHEMES = ['light', 'dark'] as const;
const SIZES = [
  { width: 900, height: 600 },
  { width: 1200, height: 800 },
] as const;
// WCAG 2.1 A and AA: contrast, names, focus order and the rest of the two levels.
const WCAG_TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];

let stub: UpdateStub;

beforeAll(async () => {
  stub = await startUpdateStub({
    version: '9.0.0',
    platform: 'default',
    updateUrl: 'https://updates.example.test/get',
  });
});

afterAll(async () => {
  await stub?.close();
});

// After the stub: the session closes before it.
export const session = unlockedSessionForFile(PIN, async ({ page }) => {
  // Dialogs fade in; without motion they are checked as they stand.
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await createPortfolio(page, 'Household');
  await createPortfolio(page, 'Holiday home');

  // One record of each kind; the euro asset cannot be converted (no rates), which shows the warning lines.
  await nav('Assets');
  await addFirstAsset(page, 'Checking', '12500', { currency: 'EUR' });
  for (const [label, kind] of [
    ['Liabilities', 'liability'],
    ['Income', 'income'],
    ['Expenses', 'expense'],
  ] as const) {
    await nav(label);
    await addFirstRecord(page, kind, `First ${kind}`, '1000', { category: { index: 1 } });
  }
});

// Not every page has a "page-title" (Compare, Help): the page is there once the link is active and its code has loaded.
export async function nav(label: string): Promise<void> {
  await session.page.locator('.nav-link', { hasText: label }).click();
  await session.page.locator('.nav-link.active', { hasText: label }).waitFor();
  await session.page.locator('.main-content > :not(.main-loading)').first().waitFor();
}

/** The axe findings of what is shown now, in both schemes and both sizes; one line per finding. */
export async function audit(what: string): Promise<string[]> {
  const { page } = session;
  const findings: string[] = [];
  for (const scheme of SCHEMES) {
    await page.emulateMedia({ colorScheme: scheme, reducedMotion: 'reduce' });
    for (const size of SIZES) {
      await page.setViewportSize(size);
      const { violations } = await new AxeBuilder({ page }).withTags(WCAG_TAGS).analyze();
      for (const violation of violations) {
        const where = violation.nodes.map(
          (node) => `${node.target.join(' ')} (${node.failureSummary?.split('\n')[1]?.trim() ?? ''})`,
        );
        findings.push(`${what}, ${scheme} ${size.width}x${size.height}: ${violation.id}: ${where.join('; ')}`);
      }
    }
  }
  await page.emulateMedia({ colorScheme: 'light', reducedMotion: 'reduce' });
  await page.setViewportSize({ width: 1200, height: 800 });
  return findings;
}

export const isFocused = (control: Locator) => control.evaluate((element) => element === document.activeElement);
export const focusInside = (layer: string) =>
  session.page.evaluate((selector) => Boolean(document.activeElement?.closest(selector)), layer);
/** Focuses the layer's first or last control that Tab can reach. */
const focusEnd = (layer: string, end: 'first' | 'last') =>
  session.page.evaluate(
    ([selector, which]) => {
      const controls = [
        ...document
          .querySelector(selector!)!
          .querySelectorAll<HTMLElement>('button, input, select, textarea, a[href], [tabindex]'),
      ].filter(
        (control) => control.tabIndex >= 0 && !control.matches(':disabled') && control.getClientRects().length > 0,
      );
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
export async function walkDialog(
  what: string,
  opener: Locator,
  { layer = '[aria-modal="true"]', openKey = 'Enter' }: DialogCase = {},
): Promise<string[]> {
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

export const button = (name: string | RegExp) =>
  session.page.getByRole('button', { name, exact: typeof name === 'string' });
export const settingsCard = (title: string) =>
  session.page.locator('.settings-action', { hasText: title }).locator('.settings-action-main');
