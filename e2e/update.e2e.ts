// The update notice on the unlock screen with the real host HTTP service
// asking a loopback stub: the banner for a newer version, its dismissal, its
// return on the next focus gain, and the confirmation's keyboard rules.
// "Continue" is not pressed here: it would hand an address to the desktop.

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { testEndpoint } from '../tests/page/devhost';
import { unlockedSessionForFile } from './support/appSession';
import { startUpdateStub, type UpdateStub } from './support/updateStub';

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
const session = unlockedSessionForFile('2580', async ({ page }) => {
  await page.reload();
  await page.getByText('Enter your PIN to unlock').waitFor();
});

/**
 * Arms a wait for the page's handling of the next host event of that name:
 * the returned function resolves once the page was handed the event, a check
 * it started has loaded its code (a load of the same module settles after
 * the ones asked for before it) and the page has drawn a frame since.
 */
async function nextEventHandled(event: string): Promise<() => Promise<void>> {
  await session.page.evaluate((name) => {
    const host = window.__RIDGEWARD__!;
    const deliver = host.deliver!;
    const handled = new Promise<void>((resolve) => {
      host.deliver = (listenerId, delivered, payload) => {
        deliver(listenerId, delivered, payload);
        if (delivered !== name) return;
        host.deliver = deliver;
        resolve();
      };
    });
    (window as unknown as { __handled: Promise<void> }).__handled = handled;
  }, event);
  return async () => {
    const { page } = session;
    await page.evaluate(() => (window as unknown as { __handled: Promise<void> }).__handled);
    const check = await page.evaluate(() =>
      performance
        .getEntriesByType('resource')
        .map((entry) => entry.name)
        .find((name) => /\/runUpdateCheck-[^/]*\.js$/.test(name)),
    );
    if (!check) throw new Error('the update check has not loaded its code');
    // Given as text: the test's own module loader would rewrite an import() in a function.
    await page.evaluate(
      `import(${JSON.stringify(check)}).then(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(() => drawn(true)))))`,
    );
  };
}

const banner = () => session.page.getByRole('alert').filter({ hasText: 'Version 9.0.0 available' });
const focused = () => session.page.evaluate(() => document.activeElement?.textContent ?? null);

describe('update notification', () => {
  it('asks the service for the generic platform and shows the banner on the unlock screen', async () => {
    await banner().waitFor();
    expect(stub.requests.at(-1)).toBe('/api/v1/ridgeward/production/version?platform=default');
  });

  it('hides the banner on ✕ and shows it again on the next focus gain without asking again within the hour', async () => {
    await banner().waitFor();
    const asked = stub.requests.length;
    await session.page.getByRole('button', { name: 'Dismiss update banner' }).click();
    await banner().waitFor({ state: 'detached' });
    const handled = await nextEventHandled('window-focus');
    await testEndpoint(session.host, '/__test/emit', { event: 'window-focus', payload: false });
    await handled();
    expect(await banner().count()).toBe(0);
    await testEndpoint(session.host, '/__test/emit', { event: 'window-focus', payload: true });
    await banner().waitFor();
    expect(stub.requests.length).toBe(asked);
  });

  it('keeps the keyboard inside the confirmation and closes it with Escape without opening anything', async () => {
    const { page } = session;
    await banner().getByRole('button', { name: 'Update', exact: true }).click();
    const dialog = page.getByRole('dialog', { name: 'Update Available' });
    await dialog.waitFor();
    expect(await dialog.getAttribute('aria-modal')).toBe('true');
    await dialog.getByText("You'll be taken to the download page. Continue?").waitFor();
    await expect.poll(focused).toBe('Continue');

    const order: Array<string | null> = [];
    for (let i = 0; i < 3; i++) {
      await page.keyboard.press('Tab');
      order.push(await focused());
    }
    expect(order).toEqual(['Cancel', 'Continue', 'Cancel']);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Shift+Tab');
    expect(await focused()).toBe('Cancel');

    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    const log = (await testEndpoint(session.host, '/__test/log')) as Array<{ command: string }>;
    expect(log.some((entry) => entry.command === 'plugin:shell|open')).toBe(false);
    expect(await banner().isVisible()).toBe(true);
  });

  it('closes the confirmation on a backdrop click and on Cancel', async () => {
    const { page } = session;
    for (const close of [
      () => page.locator('.update-confirm-backdrop').click({ position: { x: 5, y: 5 } }),
      () => page.getByRole('dialog').getByRole('button', { name: 'Cancel' }).click(),
    ]) {
      await banner().getByRole('button', { name: 'Update', exact: true }).click();
      await page.getByRole('dialog').waitFor();
      await close();
      await page.getByRole('dialog').waitFor({ state: 'detached' });
    }
  });
});
