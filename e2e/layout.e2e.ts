// The unlocked frame in a real browser against the real services: the empty
// state, creating and switching portfolios, the dialog's rules, the Help
// menu's event and a dropped package file.

import { describe, expect, it } from 'vitest';

import { databaseService } from '../ui/services/database';
import { testEndpoint } from '../tests/page/devhost';
import {
  addFirstAsset,
  addFirstRecord,
  createPortfolio,
  givenPortfolio,
  pathOf,
  recordNavigations,
  switcherButton,
  typePin,
  unlockedSessionForFile,
} from './support/appSession';

const session = unlockedSessionForFile('2580');

const header = () => session.page.locator('.ridgeward-name').textContent();
const navLink = (label: string) => session.page.locator('.nav-link', { hasText: label });
const emit = (event: string, payload: unknown) => testEndpoint(session.host, '/__test/emit', { event, payload });
const PORTFOLIO_LINE = (name: string) =>
  new RegExp(`^${name} - [A-Z][a-z]{2} \\d{1,2}, \\d{4}, \\d{1,2}:\\d{2} (AM|PM)$`);

describe('application layout', () => {
  it('shows the empty state: no portfolio, dimmed entries that do not navigate, only the create entry', async () => {
    const { page } = session;
    expect(await header()).toBe('No Portfolio');
    for (const label of ['Assets', 'Liabilities', 'Income', 'Expenses', 'Compare']) {
      expect(await navLink(label).getAttribute('class')).toContain('disabled');
      await navLink(label).dispatchEvent('click');
      expect(pathOf(page)).toBe('/');
    }
    for (const label of ['Dashboard', 'Settings', 'Help']) {
      expect(await navLink(label).getAttribute('class')).not.toContain('disabled');
    }
    await switcherButton(page).click();
    expect(await page.getByRole('menuitem').allTextContents()).toEqual(['+ Create New Portfolio']);
    await switcherButton(page).click();
    expect(await page.getByRole('menuitem').count()).toBe(0);
  });

  it('refuses an empty name, keeps the limits, and saves the name trimmed', async () => {
    const { page } = session;
    await switcherButton(page).click();
    await page.getByRole('menuitem', { name: '+ Create New Portfolio' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.getByRole('button', { name: 'Create Portfolio' }).click();
    await dialog.getByText('Portfolio name is required').waitFor();
    // Filled up to one below the limit, then typed past it: the field stops at the limit.
    for (const [field, limit] of [
      ['#portfolio-name', 100],
      ['#portfolio-description', 500],
    ] as const) {
      await page.locator(field).fill('x'.repeat(limit - 1));
      await page.locator(field).pressSequentially('yz');
      expect(await page.locator(field).inputValue()).toBe(`${'x'.repeat(limit - 1)}y`);
    }
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    await createPortfolio(session.page, '   Alpha   ');
    await expect.poll(header).toMatch(PORTFOLIO_LINE('Alpha'));
    expect(await navLink('Assets').getAttribute('class')).not.toContain('disabled');
  });

  it('adds Beta without making it current, and switches to it', async () => {
    const { page } = session;
    await givenPortfolio(session, 'Alpha');
    await createPortfolio(session.page, 'Beta');
    await switcherButton(page).click();
    await expect.poll(() => page.locator('.switcher-item-name').allTextContents()).toEqual(['Beta', 'Alpha']);
    expect(await header()).toMatch(PORTFOLIO_LINE('Alpha'));
    expect(await page.locator('.switcher-item-current .switcher-item-name').textContent()).toBe('Alpha');

    await navLink('Assets').click();
    expect(pathOf(page)).toBe('/assets');
    await page.getByRole('menuitem', { name: /^Beta/ }).click();
    await expect.poll(header).toMatch(PORTFOLIO_LINE('Beta'));
    expect(pathOf(page)).toBe('/');
    expect(await page.getByRole('menuitem').count()).toBe(0);
  });

  // Guards against a switch that first draws the chosen portfolio's items on the page being left.
  it("switches from a list page straight to the dashboard, never drawing the chosen portfolio's items there", async () => {
    const { page } = session;
    // Written beside the page through the same host; the names are encrypted there, so Alpha is the older one.
    await databaseService.initialize();
    const [alpha] = (await databaseService.getAllPortfolios()).sort(
      (a, b) => a.createdAt.getTime() - b.createdAt.getTime(),
    );
    const now = new Date();
    await databaseService.saveLiability({
      id: crypto.randomUUID(),
      portfolioId: alpha!.id,
      name: 'Loan of Alpha',
      category: 'LOANS',
      currentBalance: 10,
      originalBalance: 10,
      currency: 'USD',
      interestType: 'FIXED',
      createdAt: now,
      updatedAt: now,
    });
    await navLink('Liabilities').click();
    await page.getByRole('heading', { name: 'Liabilities', level: 1 }).waitFor();
    await page.evaluate(() => {
      const main = document.querySelector('main')!;
      const seen = window as unknown as { drawnOnListPage?: boolean };
      seen.drawnOnListPage = false;
      new MutationObserver(() => {
        if (main.textContent?.includes('Loan of Alpha') && main.querySelector('h1')?.textContent === 'Liabilities')
          seen.drawnOnListPage = true;
      }).observe(main, { subtree: true, childList: true, characterData: true });
    });

    await switcherButton(page).click();
    await page.getByRole('menuitem', { name: /^Alpha/ }).click();
    await expect.poll(header).toMatch(PORTFOLIO_LINE('Alpha'));
    await page.getByRole('heading', { name: 'Alpha', level: 1 }).waitFor();
    expect(pathOf(page)).toBe('/');
    expect(await page.evaluate(() => (window as unknown as { drawnOnListPage?: boolean }).drawnOnListPage)).toBe(false);
    // The router lands after the main area has drawn ahead, so the highlight follows.
    await expect.poll(() => navLink('Dashboard').getAttribute('class')).toContain('active');
  });

  it('opens the guide for the Help menu\'s "user-guide" and ignores "about"', async () => {
    const { page } = session;
    await givenPortfolio(session, 'Alpha');
    await navLink('Assets').click();
    expect(pathOf(page)).toBe('/assets');
    const navigations = await recordNavigations(page);
    // Events arrive in order and each is handled at once: had "about" moved
    // the page, that would show before the guide opened for the second.
    await emit('menu-event', 'about');
    await emit('menu-event', 'user-guide');
    await expect.poll(() => pathOf(page)).toBe('/help');
    expect((await navigations()).map((navigation) => navigation.url)).toEqual(['/help']);
  });

  it('shows the sidebar with an empty main area for a path that names no page', async () => {
    const { page } = session;
    await page.evaluate(() => {
      history.pushState(null, '', '/no-such-page');
      dispatchEvent(new PopStateEvent('popstate'));
    });
    await expect.poll(() => pathOf(page)).toBe('/no-such-page');
    expect(await page.locator('.sidebar').isVisible()).toBe(true);
    // The address changes at once; the router redraws after the popstate.
    await expect.poll(() => page.locator('.main-content').innerHTML()).toBe('');
  });

  it('opens the settings page with the first package file of a drop, and ignores a drop without one', async () => {
    const { page } = session;
    await givenPortfolio(session, 'Alpha');
    await navLink('Assets').click();
    expect(pathOf(page)).toBe('/assets');
    const navigations = await recordNavigations(page);
    // The drops without a package come first: had either moved the page, that would show before the last one's.
    await emit('file-drop', { kind: 'drop', paths: ['/home/u/report.pdf'], position: { x: 5, y: 5 } });
    await emit('file-drop', { kind: 'over', paths: ['/home/u/Q1.RWPX'], position: { x: 5, y: 5 } });
    await emit('file-drop', { kind: 'drop', paths: ['/home/u/a.txt', '/home/u/Q1.RWPX'], position: { x: 5, y: 5 } });
    await expect.poll(() => pathOf(page)).toBe('/settings');
    // The settings page takes the file and replaces its location, so that the file is taken once.
    await expect.poll(async () => (await navigations()).length).toBe(2);
    const [drop, taken, ...more] = await navigations();
    expect(more).toEqual([]);
    expect(drop).toMatchObject({
      kind: 'pushState',
      url: '/settings',
      state: { usr: { droppedFilePath: '/home/u/Q1.RWPX' } },
    });
    expect(taken).toMatchObject({ kind: 'replaceState', url: '/settings', state: { usr: {} } });
  });

  it('marks imported portfolios after a restart, with their expiry, and removes the expired one at start', async () => {
    const { page } = session;
    // Written beside the page through the same host, as a package import would.
    await databaseService.initialize();
    const now = Date.now();
    const imported = (id: string, name: string, expiresInHours: number) =>
      databaseService.savePortfolio({
        id,
        name,
        baseCurrency: 'USD',
        isActive: true,
        isLocked: false,
        isImported: true,
        importedAt: new Date(now),
        expiresAt: new Date(now + expiresInHours * 3_600_000),
        createdAt: new Date(now - 86_400_000),
        updatedAt: new Date(now - 86_400_000),
        asOfDate: new Date(now),
      });
    await imported('8b0c6a43-54a1-4c1e-9a55-0f7d2b9e6c11', 'Soon', 36);
    await imported('1d4f7e0a-2b3c-4d5e-8f90-a1b2c3d4e5f6', 'Gone', -1);

    await page.reload();
    await expect.poll(() => page.locator('.pin-dot').count()).toBe(4);
    await typePin(page, '2580');
    await page.locator('.sidebar').waitFor();
    expect(session.console).toContain('[KLV-DIAG] [App] Cleaned up 1 expired portfolio(s)');

    await switcherButton(page).click();
    const soon = page.getByRole('menuitem', { name: /^Soon/ });
    await soon.waitFor();
    expect(await soon.locator('.switcher-badge').textContent()).toBe('IMPORTED');
    expect(await soon.locator('.switcher-item-expiry-urgent').textContent()).toBe('Expires in 2 days');
    expect(await page.getByRole('menuitem', { name: /^Gone/ }).count()).toBe(0);
  });
});

// Names the user types in full, with no blank to break them at.
const LONG_PORTFOLIO = 'P'.repeat(39);
const LONG_NAME = 'N'.repeat(200);
const NAME_SELECTORS = [
  '.ridgeward-name',
  '.page-title',
  '.record-card-name',
  '.asset-card-name',
  '.switcher-item-label',
];

/** Every shown name stays inside its box, and one cut short carries its full text as a tooltip. */
const namesThatSpill = () =>
  session.page.evaluate((selectors) => {
    const spilled: string[] = [];
    for (const element of document.querySelectorAll<HTMLElement>(selectors.join(','))) {
      const box = element.getBoundingClientRect();
      const frame =
        element.closest('.sidebar, .card, .page-header, .switcher-popup, .main-content') ?? document.documentElement;
      const inside = box.right <= frame.getBoundingClientRect().right + 0.5;
      const cut = element.scrollWidth > element.clientWidth + 1;
      if (!inside || (cut && element.title !== element.textContent)) spilled.push(element.className);
    }
    if (document.documentElement.scrollWidth > document.documentElement.clientWidth) spilled.push('page');
    return spilled;
  }, NAME_SELECTORS);

// Guards against long unbroken names running out of the sidebar, the titles and the record cards.
describe('long names', () => {
  it('wrap or are cut with an ellipsis and a tooltip, at the smallest window', async () => {
    const { page } = session;
    await page.setViewportSize({ width: 900, height: 600 });
    const menu = page.getByRole('menu', { name: 'Portfolios' });
    if (await menu.isVisible()) await switcherButton(page).click();
    await createPortfolio(page, LONG_PORTFOLIO);
    await switcherButton(page).click();
    expect(await namesThatSpill()).toEqual([]);
    await page.getByRole('menuitem').filter({ hasText: LONG_PORTFOLIO }).click();
    await expect.poll(header).toContain(LONG_PORTFOLIO);

    await navLink('Liabilities').click();
    await addFirstRecord(page, 'liability', LONG_NAME, '5');

    await navLink('Assets').click();
    await addFirstAsset(page, LONG_NAME, '5');
    await page.locator('[data-category="CASH"] .asset-category-heading').click();
    await page.locator('.asset-card-name').waitFor();

    for (const label of ['Dashboard', 'Liabilities', 'Assets']) {
      await navLink(label).click();
      await page.locator('.page-title').first().waitFor();
      expect(await namesThatSpill(), label).toEqual([]);
    }
    await page.setViewportSize({ width: 1200, height: 800 });
  });
});
