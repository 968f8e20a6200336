// Every page as a keyboard user and an accessibility checker see it: axe in
// both colour schemes at the smallest and a common window size, the
// comparison's result, and every navigation entry in sight at the smallest.

import { describe, expect, it } from 'vitest';

import { audit, nav, session } from './support/accessibilityWalk';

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
    for (const name of ['Household', 'Holiday home'])
      await page.locator('.portfolio-option', { hasText: name }).click();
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
