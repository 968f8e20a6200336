// Lock benchmark: PIN set-up (which encrypts the existing items), PIN
// verification and PIN change (which re-encrypts them) on a database of
// 1,000 items, through ridgeward-devhost from Chromium. Prints milliseconds;
// asserts nothing.
//
//   node bench/lock.bench.mjs [--items N]

import { numberOption, onHostPage, pageBundle } from './benchHost.mjs';

const items = numberOption('items', 1000);

await onHostPage(async (page, host) => {
  await page.addScriptTag({ content: await pageBundle('bench/lock.bench.page.ts', 'lockBenchBundle') });
  const figures = await page.evaluate(
    ([origin, token, count]) => window.lockBench.run(origin, token, count),
    [host.origin, host.token, items],
  );
  console.log(`database: one portfolio with ${items} items (a quarter of each kind)`);
  console.log(`setupPin (derive key, encrypt every item once): ${figures.setupMs.toFixed(1)} ms`);
  console.log(`verifyPin (derive key, database set-up with the key): ${figures.verifyMs.toFixed(1)} ms`);
  console.log(`changePin (verify, derive the new key, re-encrypt in one transaction): ${figures.changeMs.toFixed(1)} ms`);
});
