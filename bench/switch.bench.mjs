// Switching portfolios in the real window, at portfolios of 100, 20,000 and
// (asked for) 50,000 encrypted items: a driver in the page
// (bench/switch.driver.ts) unlocks, looks at the dashboard for a while (the
// dwell), switches to the other portfolio from the dashboard and, after
// another dwell, back. Each switch is timed from its click to the frame
// after the other portfolio's dashboard was painted and the page stopped
// changing, with the longest time between two frames meanwhile; each dwell
// gives its longest frame gap as well.
//
// Rounds interleave the sizes (the first, 100 by default, is the floor),
// each in a fresh window on a fresh copy of a database of two portfolios of
// that size (made by the program's own code, bench/windowHomes.mjs); every
// figure is printed against the same at the floor's size in the same round:
// median, minimum and maximum of each side and of the per-round ratio.
// With --vs, the page of another checkout (e.g. a worktree of the commit
// before a change, with a link to this one's node_modules) runs too, in a
// window of its own beside ours at every size of every round, and each
// size is also printed as ours against it. Prints figures, asserts nothing.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/switch.bench.mjs [--rounds N] [--items 100,20000,50000] [--dwell MS] [--vs OTHER_TREE]

import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { numberOption, textOption } from './benchHost.mjs';
import { reportPairs } from './paired.mjs';
import { dataFolder, homeCopy, preparedHome } from './windowHomes.mjs';
import { driverFigures, driverWindow } from './windowRun.mjs';

const rounds = Math.max(1, numberOption('rounds', 5));
const sizes = textOption('items', '100,20000').split(',').map(Number);
const dwellMs = numberOption('dwell', 3000);
const versus = textOption('vs', undefined);
const otherTree = versus && resolve(versus);
const PIN = '258013';
const NAMES = ['Benchmark North', 'Benchmark South'];
const SESSION_DEADLINE_MS = 10 * 60_000;

if (!process.env.DISPLAY) {
  console.log('needs a display: run under xvfb-run');
  process.exit(0);
}

const FIGURES = {
  switch: { label: 'Switch to the other portfolio, click to its dashboard painted', digits: 0 },
  'switch-longest-gap': { label: 'Longest frame gap during that switch', digits: 0 },
  'switch-back': { label: 'Switch back after a dwell on the other', digits: 0 },
  'switch-back-longest-gap': { label: 'Longest frame gap during the switch back', digits: 0 },
  'dwell-longest-gap': { label: `Longest frame gap in the ${dwellMs} ms on the dashboard after the unlock`, digits: 0 },
  'dwell-after-switch-longest-gap': { label: 'The same after the first switch', digits: 0 },
  unlock: { label: 'Unlock, PIN entered to the dashboard (for reference)', digits: 0 },
};

const scratch = mkdtempSync(join(tmpdir(), 'rw-bench-switch-'));

/** One window of `program` on a fresh copy of `template`: the driver's figures by name. */
async function session(program, items, template) {
  const { home, remove } = homeCopy(scratch, template);
  try {
    writeFileSync(join(dataFolder(home), 'bench-plan.json'), JSON.stringify({ pin: PIN, names: NAMES, dwellMs }));
    return await driverFigures(program, home, { label: `${items} items`, deadlineMs: SESSION_DEADLINE_MS });
  } finally {
    remove();
  }
}

/** Each size against the first in the same round, for one side's results. */
function reportSizes(results, whose) {
  const [floorSize, ...larger] = sizes;
  for (const items of larger) {
    reportPairs({
      title: `Portfolio switch${whose}, ${items} items (two portfolios) against ${floorSize} items in the same round, real window`,
      mine: results.get(items),
      base: results.get(floorSize),
      figures: FIGURES,
    });
  }
}

const sides = [{ name: 'ours', label: '' }];
if (otherTree) sides.push({ name: 'vs', label: ` (page of ${otherTree})` });

try {
  sides[0].program = await driverWindow('switch-bench', 'bench/switch.driver.ts');
  if (otherTree) sides[1].program = await driverWindow('switch-bench-vs', 'bench/switch.driver.ts', otherTree);
  const homes = new Map();
  for (const items of sizes) homes.set(items, await preparedHome(scratch, { pin: PIN, items, names: NAMES }));
  for (const side of sides) side.results = new Map(sizes.map((items) => [items, []]));
  for (let round = 0; round < rounds; round += 1) {
    for (const items of sizes) {
      // Which side goes first alternates, so that neither always follows the other.
      for (const side of round % 2 ? [...sides].reverse() : sides) {
        const figures = await session(side.program, items, homes.get(items));
        side.results.get(items).push(figures);
        const shown = Object.entries(figures).map(([name, ms]) => `${name} ${Math.round(ms)}`);
        console.error(`round ${round + 1} of ${rounds}, ${items} items, ${side.name}: ${shown.join(', ')}`);
      }
    }
  }
  for (const side of sides) reportSizes(side.results, side.label);
  if (otherTree) {
    for (const items of sizes) {
      reportPairs({
        title: `Portfolio switch, ${items} items (two portfolios), ours (floor: the page of ${otherTree}), real window`,
        mine: sides[0].results.get(items),
        base: sides[1].results.get(items),
        figures: FIGURES,
      });
    }
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
