// The user guide in a real browser against the real host: reached from the
// sidebar and from the Help menu's event, searched, followed through a
// cross-reference, and laid out as a sidebar beside a scrolling reading area.

import { describe, expect, it } from 'vitest';

import { testEndpoint } from '../tests/page/devhost';
import { pathOf, unlockedSessionForFile } from './support/appSession';

const session = unlockedSessionForFile('2580');

/** On the guide, from the sidebar, unless it is shown already. */
async function openGuide() {
  const { page } = session;
  if (pathOf(page) !== '/help') await page.locator('.nav-link', { hasText: 'Help' }).click();
  await page.getByRole('heading', { name: 'User Guide' }).waitFor();
}

const guideEntries = () => session.page.locator('.help-nav-item').allTextContents();
const sectionHeading = () => session.page.locator('.help-reading-area h1').first().textContent();
const search = () => session.page.getByRole('textbox', { name: 'Search help content' });

describe('user guide', () => {
  it('opens from the sidebar on Getting Started with all thirteen sections', async () => {
    const { page } = session;
    await page.locator('.nav-link', { hasText: 'Help' }).click();
    await page.getByRole('heading', { name: 'User Guide' }).waitFor();
    expect(pathOf(page)).toBe('/help');
    const entries = await guideEntries();
    expect(entries).toHaveLength(13);
    expect(entries[0]).toBe('Getting Started');
    expect(entries[12]).toBe('Troubleshooting');
    expect(await page.locator('.help-nav-item.active').textContent()).toBe('Getting Started');
    expect(await sectionHeading()).toBe('Getting Started');
  });

  it('filters by a search, clears it with Escape, and shows when nothing matches', async () => {
    const { page } = session;
    await openGuide();
    await search().fill('currency');
    await page.locator('.help-nav-item', { hasText: 'Bulk Edit Mode' }).waitFor({ state: 'detached' });
    const found = await guideEntries();
    expect(found).toContain('Managing Assets');
    expect(found).toContain('Multi-Currency Support');
    expect(found).not.toContain('Bulk Edit Mode');

    await search().fill('qqqq');
    await page.getByText('No sections match your search.').waitFor();
    expect(await sectionHeading()).toBe('Getting Started');

    await search().press('Escape');
    expect(await search().inputValue()).toBe('');
    await expect.poll(async () => (await guideEntries()).length).toBe(13);
  });

  it('follows a cross-reference to its section and back to the top of the reading area', async () => {
    const { page } = session;
    await openGuide();
    const reading = page.locator('.help-reading-area');
    await reading.evaluate((el) => el.scrollTo({ top: el.scrollHeight }));
    await page.locator('.help-cross-reference', { hasText: 'Security & Privacy' }).click();
    await expect.poll(sectionHeading).toBe('Security & Privacy');
    expect(await page.locator('.help-nav-item.active').textContent()).toBe('Security & Privacy');
    await expect.poll(() => reading.evaluate((el) => el.scrollTop)).toBe(0);
    expect(pathOf(page)).toBe('/help');
  });

  it('lays the guide out as a 280 px sidebar beside a reading area that scrolls by itself', async () => {
    const { page } = session;
    await openGuide();
    const layout = await page.evaluate(() => {
      const style = (selector: string) => getComputedStyle(document.querySelector(selector)!);
      return {
        sidebarWidth: style('.help-sidebar').width,
        readingPadding: style('.help-reading-area').paddingTop,
        readingOverflow: style('.help-reading-area').overflowY,
        windowHeight: document.querySelector('.help-window')!.getBoundingClientRect().height,
        viewportHeight: window.innerHeight,
      };
    });
    expect(layout).toEqual({
      sidebarWidth: '280px',
      readingPadding: '40px',
      readingOverflow: 'auto',
      windowHeight: layout.viewportHeight,
      viewportHeight: layout.viewportHeight,
    });
  });

  it('opens again from the Help menu with the guide shown at once', async () => {
    const { page } = session;
    await page.locator('.nav-link', { hasText: 'Dashboard' }).click();
    await expect.poll(() => pathOf(page)).toBe('/');
    await testEndpoint(session.host, '/__test/emit', { event: 'menu-event', payload: 'user-guide' });
    await expect.poll(() => pathOf(page)).toBe('/help');
    await page.getByRole('heading', { name: 'User Guide' }).waitFor();
    expect(await page.locator('.help-nav-item.active').textContent()).toBe('Getting Started');
  });
});
