// The program killed (SIGKILL, test host and browser together) at every step
// of a PIN change, from the start of the database transaction to the end of
// the flow. After each restart exactly one PIN opens the program and every
// row reads back as it was.

import { beforeAll, describe, expect, it } from 'vitest';

import { changeUnlocked, checkOnePinOpensAll, placeWithOldPin, stopAll } from './support/crashProgram';

describe('killed during a PIN change', () => {
  let steps = 0;
  beforeAll(async () => {
    steps = await changeUnlocked(await placeWithOldPin(), null);
    await stopAll();
  });

  it('leaves exactly one PIN that opens every row, at every step', { timeout: 1_500_000 }, async () => {
    expect(steps).toBeGreaterThan(2);
    for (let at = 1; at <= steps + 1; at++) {
      const place = await placeWithOldPin();
      await changeUnlocked(place, { at });
      await checkOnePinOpensAll(place, `killed before step ${at}`);
    }
  });
});
