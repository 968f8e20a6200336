// The program killed (SIGKILL, test host and browser together) at every step
// of the first PIN set-up over rows stored before any PIN, from the start of
// the database transaction to the end of the flow. After each restart either
// the set-up is asked again over rows still plain, or exactly one PIN opens
// the program and every row reads back as it was.

import { beforeAll, describe, expect, it } from 'vitest';

import { choosePin } from './support/appSession';
import {
  EXPECTED,
  NEW_PIN,
  OLD_PIN,
  placeWithPlainRows,
  runFlow,
  salt,
  sidebar,
  start,
  stop,
  storedValues,
  theOnePin,
  until,
} from './support/crashProgram';

describe('killed during the first PIN set-up over rows stored before any PIN', () => {
  let steps = 0;
  beforeAll(async () => {
    const place = await placeWithPlainRows();
    const program = await start(place);
    steps = await runFlow(program, (page) => choosePin(page, OLD_PIN), sidebar, null);
    await stop(program);
  });

  it(
    'ends with no PIN and plain rows, or the PIN and every row under it, at every step',
    { timeout: 1_500_000 },
    async () => {
      expect(steps).toBeGreaterThan(2);
      for (let at = 1; at <= steps + 1; at++) {
        const place = await placeWithPlainRows();
        await runFlow(await start(place), (page) => choosePin(page, OLD_PIN), sidebar, { at });
        const after = await start(place);
        const setUpScreen = after.page.getByRole('heading', { name: 'Create PIN' });
        const unlockScreen = after.page.getByText('Enter your PIN to unlock');
        await until(async () =>
          (await setUpScreen.isVisible()) || (await unlockScreen.isVisible()) ? true : undefined,
        );
        if (await setUpScreen.isVisible()) {
          expect(storedValues(place, null, null), `killed before step ${at}`).toEqual(EXPECTED);
          if (at === 1) {
            // A retry with another PIN (and so another salt) loses nothing.
            await choosePin(after.page, NEW_PIN);
            await sidebar(after.page);
            expect(storedValues(place, NEW_PIN, await salt(after.page))).toEqual(EXPECTED);
          }
        } else {
          expect(await theOnePin(after, [NEW_PIN, OLD_PIN])).toBe(OLD_PIN);
          expect(storedValues(place, OLD_PIN, await salt(after.page)), `killed before step ${at}`).toEqual(EXPECTED);
        }
        await stop(after);
      }
    },
  );
});
