// Start-up and routing by lock state in a real browser against the real
// services: first start, set-up, reload into the unlock screen, unlock
// without a reload, a database file that is not a database, and stored data
// too old for this version.

import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';

import { afterEach, describe, expect, it } from 'vitest';

import { pathOf, pinField, setUpPin, showsAppLoadError, startAppSession, typePin, type AppSession } from './support/appSession';

let session: AppSession | null = null;

afterEach(async () => {
  if (session) expect(await showsAppLoadError(session.page)).toBe(false);
  await session?.close();
  session = null;
});

describe('start-up', () => {
  it('routes a first start to set-up, then a reload to unlock, and unlocks without a reload', async () => {
    session = await startAppSession();
    const { page } = session;
    await session.open('/settings');
    await page.getByRole('heading', { name: 'Create PIN' }).waitFor();
    expect(pathOf(page)).toBe('/setup');

    for (const [pin, message] of [
      ['1234', 'PIN cannot be a sequential number'],
      ['7777', 'PIN cannot be all the same digit'],
    ]) {
      await pinField(page).fill('');
      await typePin(page, pin!);
      await page.getByRole('button', { name: 'Continue' }).click();
      await expect.poll(() => page.locator('.pin-error').textContent()).toBe(message);
    }
    await pinField(page).fill('');
    await setUpPin(page, '2580');
    expect(pathOf(page)).toBe('/');

    await page.reload();
    await page.getByText('Enter your PIN to unlock').waitFor();
    expect(pathOf(page)).toBe('/unlock');
    await expect.poll(() => page.locator('.pin-dot').count()).toBe(4);

    await page.evaluate(() => Object.assign(window, { __sameLoad: true }));
    await typePin(page, '2580');
    await page.locator('.sidebar').waitFor();
    expect(pathOf(page)).toBe('/');
    expect(await page.evaluate(() => (window as unknown as { __sameLoad?: boolean }).__sameLoad)).toBe(true);
    expect(session.console).toContain('[KLV-DIAG] [App] Setting authStatus to needs-unlock');
  });

  it('shows SQLite\'s text for a database file that is not a database and leaves the file as it was', async () => {
    session = await startAppSession();
    const { page, host } = session;
    mkdirSync(host.appData, { recursive: true });
    const file = join(host.appData, 'ridgeward.db');
    const garbage = Buffer.from('this is not a database, just text that fills the first page. '.repeat(100));
    writeFileSync(file, garbage);

    await session.open('/');
    await page.getByRole('heading', { name: 'Initialization Error' }).waitFor();
    expect(await page.locator('.startup-error-text').textContent()).toMatch(/file is not a database/);
    expect(await page.getByText('Create PIN').count()).toBe(0);
    expect(readFileSync(file).equals(garbage)).toBe(true);
  });

  it('offers only the reset when a PIN exists but the stored database version is below 2, which starts over', async () => {
    session = await startAppSession();
    const { page } = session;
    await session.open('/');
    await setUpPin(page, '2580');
    // As an older version leaves it: no copy of the lock data in the database, and version 1.
    execFileSync('sqlite3', [join(session.host.appData, 'ridgeward.db'), 'DELETE FROM lock_material']);
    await page.evaluate(() => localStorage.setItem('ridgeward_db_version', '1'));
    await page.reload();
    await page.getByRole('heading', { name: 'Database Update Required' }).waitFor();
    expect(await pinField(page).count()).toBe(0);
    await page.getByRole('button', { name: 'Reset Database & Continue' }).click();
    await page.getByRole('heading', { name: 'Create PIN' }).waitFor();
    expect(pathOf(page)).toBe('/setup');
  });
});
