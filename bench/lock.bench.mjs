// Lock benchmark, in Chromium through ridgeward-devhost or in the real
// window. Prints figures; asserts nothing.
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
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/lock.bench.mjs --window
//       [--setup-items N] [--change-items N] [--pairs P]
//     The same two flows in the real window (WebKitGTK, the window's own SQL
//     service and local storage): a window build around the benchmark page
//     (made in build/lock-bench), a fresh window and data folder per pair;
//     each window times the set-up over 2,000 plain items and its floor,
//     then the change of 20,000 items and its floor.

import { numberOption, onHostPage, pageBundle } from './benchHost.mjs';
import { pairedRuns } from './paired.mjs';
import { pageWindow, runWindow } from './windowRun.mjs';

const items = numberOption('items', 1000);
const pairs = numberOption('pairs', 5);
const flowAt = process.argv.indexOf('--flow');
const flow = flowAt > 0 ? process.argv[flowAt + 1] : null;

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], min: sorted[0], max: sorted[sorted.length - 1] };
};
const shown = ({ median, min, max }) => `median ${median.toFixed(0)} ms (min ${min.toFixed(0)}, max ${max.toFixed(0)})`;

const bundle = () => pageBundle('bench/lock.bench.page.ts', 'lockBenchBundle');

async function inChromium() {
  await onHostPage(async (page, host) => {
    await page.addScriptTag({ content: await bundle() });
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
      console.log(
        `${flow === 'setup' ? 'first PIN set-up over' : 'PIN change of'} ${items} items, ${pairs} interleaved pairs`,
      );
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
    console.log(
      `changePin (verify, derive the new key, re-encrypt in one transaction): ${figures.changeMs.toFixed(1)} ms`,
    );
  });
}

const LINE = '[lock-bench] ';

/** The window program around the benchmark page, which runs both flows once at start and reports each as a console line. */
async function buildWindow(setupItems, changeItems) {
  return pageWindow('lock-bench', {
    'bench.js': await bundle(),
    'index.html': `<!doctype html><html><head><meta charset="UTF-8"><title>lock bench</title></head><body>
<script src="bench.js"></script>
<script src="run.js"></script></body></html>`,
    // A file of its own: the window runs no inline script.
    'run.js': `  (async () => {
    const report = (value) => console.log(${JSON.stringify(LINE)} + JSON.stringify(value));
    try {
      report({ setup: await window.lockBench.pairHere('setup', ${setupItems}) });
      report({ change: await window.lockBench.pairHere('change', ${changeItems}) });
    } catch (failure) {
      report({ failure: String(failure) });
    }
  })();
`,
  });
}

async function inTheWindow() {
  if (!process.env.DISPLAY) {
    console.log('real window: skipped (no DISPLAY; run under xvfb-run)');
    return;
  }
  const setupItems = numberOption('setup-items', 2000);
  const changeItems = numberOption('change-items', 20000);
  const program = await buildWindow(setupItems, changeItems);
  const reports = (lines) =>
    lines.filter((line) => line.includes(LINE)).map((line) => JSON.parse(line.slice(line.indexOf(LINE) + LINE.length)));
  // One window per pair: ours() runs it, and the floors it measured right
  // after each flow are what floor() answers for that pair.
  let floors = null;
  await pairedRuns({
    title: `real window: first PIN set-up over ${setupItems} plain items, PIN change of ${changeItems} items`,
    pairs,
    ours: async () => {
      const { lines } = await runWindow(
        program,
        (line) => line.includes(`${LINE}{"change"`) || line.includes(`${LINE}{"failure"`),
      );
      const found = Object.assign({}, ...reports(lines));
      if (found.failure) throw new Error(found.failure);
      floors = { setup: found.setup.floor, change: found.change.floor };
      return { setup: found.setup.ours, change: found.change.ours };
    },
    floor: async () => floors,
    figures: { setup: { label: 'set-up', digits: 0 }, change: { label: 'change', digits: 0 } },
  });
}

if (process.argv.includes('--window')) await inTheWindow();
else await inChromium();
