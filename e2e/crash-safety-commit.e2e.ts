// The program killed (SIGKILL, test host and browser together) at random
// moments while a PIN change's commit runs (their seed is printed; set
// RIDGEWARD_CRASH_SEED to run the same moments again). After each restart
// exactly one PIN opens the program and every row reads back as it was.

import { describe, it } from 'vitest';

import { changeUnlocked, checkOnePinOpensAll, placeWithOldPin } from './support/crashProgram';

/** The seed of the random kill moments: RIDGEWARD_CRASH_SEED when set, a fresh one otherwise. */
function crashSeed(): number {
  const given = process.env.RIDGEWARD_CRASH_SEED;
  if (given === undefined || given === '') return Math.floor(Math.random() * 2 ** 32);
  if (!/^\d+$/.test(given) || Number(given) >= 2 ** 32)
    throw new Error(`RIDGEWARD_CRASH_SEED is not a whole number below 2^32: ${given}`);
  return Number(given);
}

/** Numbers in [0, 1) from a seed (mulberry32): the same seed gives the same moments. */
function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
}

describe('killed while a PIN change commits', () => {
  it(
    'leaves exactly one PIN that opens every row when killed while the commit runs',
    { timeout: 600_000 },
    async () => {
      const seed = crashSeed();
      console.log(`crash moments from seed ${seed}; RIDGEWARD_CRASH_SEED=${seed} runs the same ones again`);
      const jitter = seededRandom(seed);
      for (const commitPlusMs of [0, 1, 3, 7, 15].map((ms) => ms + Math.floor(jitter() * 4))) {
        const place = await placeWithOldPin();
        await changeUnlocked(place, { commitPlusMs });
        await checkOnePinOpensAll(place, `killed ${commitPlusMs} ms into the commit (seed ${seed})`);
      }
    },
  );
});
