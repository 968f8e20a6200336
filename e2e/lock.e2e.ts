// The unlock screen against the real lock service and storage: the lock-out
// after five wrong PINs with its countdown (on the page clock), and the full
// reset that deletes the database file.

import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';

import { afterEach, describe, expect, it } from 'vitest';

import {
  pathOf,
  pinField,
  setUpPin,
  showsAppLoadError,
  startAppSession,
  typePin,
  type AppSession,
} from './support/appSession';

let session: AppSession | null = null;

afterEach(async () => {
  if (session) expect(await showsAppLoadError(session.page)).toBe(false);
  await session?.close();
  session = null;
});

async function lockedSession(): Promise<AppSession> {
  const started = await startAppSession();
  await started.page.clock.install();
  await started.open('/');
  await setUpPin(started.page, '2580');
  await started.page.reload();
  await started.page.getByText('Enter your PIN to unlock').waitFor();
  // The stored PIN length has been read once four positions show.
  await expect.poll(() => started.page.locator('.pin-dot').count()).toBe(4);
  return started;
}

describe('unlock screen', () => {
  it('locks out after five wrong PINs, counts down, and gives the field back', async () => {
    session = await lockedSession();
    const { page } = session;
    for (let attempt = 1; attempt <= 4; attempt++) {
      await typePin(page, '1357');
      await expect
        .poll(() => page.locator('.pin-attempts').textContent())
        .toBe(`${5 - attempt} ${5 - attempt === 1 ? 'attempt' : 'attempts'} remaining`);
      expect(await page.locator('.pin-error').textContent()).toContain('Incorrect PIN');
    }
    await typePin(page, '1357');
    await page.getByText('Too many failed attempts', { exact: true }).waitFor();
    expect(await page.locator('.pin-lockout-timer').textContent()).toBe('Try again in 30 seconds');
    expect(await page.getByRole('button', { name: 'Unlock' }).count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Forgot PIN?' }).count()).toBe(0);

    // One page-clock second at a time: each tick re-arms after the view redraws.
    const tick = async (seconds: number) => {
      for (let i = 0; i < seconds; i++) {
        const before = await page.locator('.pin-lockout-timer').textContent();
        await page.clock.runFor(1_000);
        await expect
          .poll(() =>
            page
              .locator('.pin-lockout-timer')
              .textContent()
              .catch(() => null),
          )
          .not.toBe(before);
      }
    };
    await tick(10);
    expect(await page.locator('.pin-lockout-timer').textContent()).toBe('Try again in 20 seconds');
    await tick(20);
    await pinField(page).waitFor();
    expect(await page.locator('.pin-lockout').count()).toBe(0);

    await typePin(page, '2580');
    await page.locator('.sidebar').waitFor();
    expect(pathOf(page)).toBe('/');
  });

  it('"Forgot PIN?" then "Delete All Data & Reset" deletes the database and starts over', async () => {
    session = await lockedSession();
    const { page, host } = session;
    const database = join(host.appData, 'ridgeward.db');
    const tables = () => execFileSync('sqlite3', [database, '.tables'], { encoding: 'utf8' });
    execFileSync('sqlite3', [database, 'CREATE TABLE reset_marker (x)']);

    await page.getByRole('button', { name: 'Forgot PIN?' }).click();
    await page.getByRole('heading', { name: 'Reset App Data?' }).waitFor();
    await page.getByRole('button', { name: 'Cancel' }).click();
    await pinField(page).waitFor();
    expect(tables()).toContain('reset_marker');

    await page.getByRole('button', { name: 'Forgot PIN?' }).click();
    await page.getByRole('button', { name: 'Delete All Data & Reset' }).click();
    await page.getByRole('heading', { name: 'Create PIN' }).waitFor();
    expect(pathOf(page)).toBe('/setup');
    expect(await page.evaluate(() => localStorage.getItem('ridgeward_pin_hash'))).toBeNull();
    // The new start made a new database in the same place; the old file is gone.
    expect(existsSync(database)).toBe(true);
    expect(tables()).not.toContain('reset_marker');
  });
});
