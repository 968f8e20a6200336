// Lock benchmark, in Chromium through ridgeward-devhost. Prints figures;
// asserts nothing.
//
//   node bench/lock.bench.mjs [--items N]
//     PIN set-up (encrypting N plain items), verification and change
//     (re-encrypting them), once each, in milliseconds.
//   node bench/lock.bench.mjs --flow setup|change [--items N] [--pairs P]
//     P interleaved pairs (ours, then the floor) of the first set-up over N
//     plain items or of a PIN change over N items, each on a fresh database;
//     the floor is the flow's key derivations and cipher work on every value
//     in memory, without the database. Median, min and max of both, and the
//     ratio of the medians.

import { numberOption, onHostPage, pageBundle } from './benchHost.mjs';

const items = numberOption('items', 1000);
const pairs = numberOption('pairs', 5);
const flowAt = process.argv.indexOf('--flow');
const flow = flowAt > 0 ? process.argv[flowAt + 1] : null;

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], min: sorted[0], max: sorted[sorted.length - 1] };
};
const shown = ({ median, min, max }) => `median ${median.toFixed(0)} ms (min ${min.toFixed(0)}, max ${max.toFixed(0)})`;

await onHostPage(async (page, host) => {
  await page.addScriptTag({ content: await pageBundle('bench/lock.bench.page.ts', 'lockBenchBundle') });
  if (flow) {
    const ours = [];
    const floor = [];
    for (let i = 0; i < pairs; i++) {
      const figures = await page.evaluate(
        ([origin, token, which, count]) => window.lockBench.pair(origin, token, which, count),
        [host.origin, host.token, flow, items],
      );
      ours.push(figures.ours);
      floor.push(figures.floor);
    }
    const a = summary(ours);
    const b = summary(floor);
    console.log(`${flow === 'setup' ? 'first PIN set-up over' : 'PIN change of'} ${items} items, ${pairs} interleaved pairs`);
    console.log(`ours:  ${shown(a)}`);
    console.log(`floor: ${shown(b)}`);
    console.log(`ratio: ${(a.median / b.median).toFixed(2)}`);
    return;
  }
  const figures = await page.evaluate(
    ([origin, token, count]) => window.lockBench.run(origin, token, count),
    [host.origin, host.token, items],
  );
  console.log(`database: one portfolio with ${items} items (a quarter of each kind)`);
  console.log(`setupPin (derive key, encrypt every item once): ${figures.setupMs.toFixed(1)} ms`);
  console.log(`verifyPin (derive key, database set-up with the key): ${figures.verifyMs.toFixed(1)} ms`);
  console.log(`changePin (verify, derive the new key, re-encrypt in one transaction): ${figures.changeMs.toFixed(1)} ms`);
});
