// Everyday actions on large portfolios in the real window, as a person does
// them: a driver in the page (bench/interactions.driver.ts) clicks and
// waits until the page has painted and stopped changing; each action is
// timed from its click to the frame after its last change was painted.
//
// Actions, on a database with two portfolios of N encrypted items each
// (seven in ten assets, the rest liabilities, incomes and expenses): the
// unlock (for reference), opening each page from the sidebar (Liabilities
// first, then Income, Expenses, Compare, Settings, Help, Assets, and later
// Dashboard), opening the asset dialog from a category's "+ Add" and saving
// one new asset through it, expanding one asset category, opening one of its
// assets in the dialog (closed again with Cancel) and scrolling the category
// one step per frame (the median and the
// longest frame; the settings page, scrolled the same way, shows what a
// frame costs in this window without any items), switching to the other
// portfolio (from the dashboard, and back from the liabilities page), and
// importing a package of N items through the settings page. At 2,000 items
// also the slide deck on the dashboard against the PDF report of the same
// data, each from the click to its save dialog (the file is complete then),
// with the longest time between two frames meanwhile (how long the page
// froze).
//
// Rounds interleave the sizes (100, 2,000, 20,000, then again), each size in
// a fresh window on a fresh copy of its database; every figure is printed
// against the same action at the first size in the same round (the floor):
// median, minimum and maximum of each side and of the per-round ratio, and
// the growth per item. Prints figures, asserts nothing.
//
// The window is build/ridgeward's own host around the program's page built
// from this tree, with the driver's script added before the program's
// (made in build/interactions-bench; the first run compiles the host).
// The databases are made by the program's own code (bench/windowHomes.mjs).
//
// With --tree, the program's page is built from another checkout instead
// (e.g. a worktree of the commit before a change, with a link to this one's
// node_modules), for figures before a change. With --vs, another checkout's
// page runs too, in a window of its own before or after ours in every round
// (the order alternates); each size is then printed against that checkout's
// figures of the same size and round.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/interactions.bench.mjs [--rounds N] [--items 100,2000,20000] [--tree OTHER_TREE] [--vs OTHER_TREE]

import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

import { numberOption, root, textOption } from './benchHost.mjs';
import { reportPairs, stats } from './paired.mjs';
import { dataFolder, homeCopy, packageBytes, preparedHome } from './windowHomes.mjs';
import { driverFigures, driverWindow } from './windowRun.mjs';

const rounds = Math.max(1, numberOption('rounds', 4));
// The program's page of another checkout (with its node_modules), for figures before a change; the driver is this one's.
const tree = resolve(textOption('tree', root));
const versusText = textOption('vs', undefined);
const versusTree = versusText === undefined ? undefined : resolve(versusText);
const sizes = textOption('items', '100,2000,20000').split(',').map(Number);
const EXPORT_ITEMS = 2000;
const PIN = '258013';
const NAMES = ['Benchmark North', 'Benchmark South'];
const PACKAGE_FILE = 'bench-package.rwpx';
const PACKAGE_PASSWORD = 'Bench-Package-2026!';
// The first asset category, which every fixture fills first (bench/benchPortfolio.ts).
const CATEGORY_LABEL = 'Cash';
const ASSET_PREFIX = 'Holding ';
const SESSION_DEADLINE_MS = 30 * 60_000;

if (!process.env.DISPLAY) {
  console.log('needs a display: run under xvfb-run');
  process.exit(0);
}

const FIGURES = {
  unlock: { label: 'Unlock, PIN entered to dashboard (the switch target)', digits: 0 },
  'open-asset-dialog': { label: 'Open the asset dialog ("+ Add" of the category)', digits: 0 },
  'save-asset': { label: 'Save one asset through the dialog', digits: 0 },
  'open-asset-edit-dialog': { label: 'Open an asset of the expanded category in its dialog', digits: 0 },
  'switch-portfolio': { label: 'Switch to the other portfolio (from the dashboard)', digits: 0 },
  'switch-portfolio-from-liabilities': { label: 'Switch back from the liabilities page', digits: 0 },
  'page-Liabilities': { label: 'Open the liabilities page', digits: 0 },
  'expand-category': { label: `Expand the asset category "${CATEGORY_LABEL}"`, digits: 0 },
  'scroll-frame': { label: 'One scroll frame in that category (median of 40)', digits: 1 },
  'scroll-frame-longest': { label: 'Longest scroll frame of the 40', digits: 1 },
  'scroll-frame-settings': {
    label: 'One scroll frame on the settings page, which holds no items (median of 40)',
    digits: 1,
  },
  'page-Dashboard': { label: 'Page switch: Dashboard (from the expanded category)', digits: 0 },
  'page-Assets': { label: 'Page switch: Assets', digits: 0 },
  'page-Income': { label: 'Page switch: Income', digits: 0 },
  'page-Expenses': { label: 'Page switch: Expenses', digits: 0 },
  'page-Compare': { label: 'Page switch: Compare', digits: 0 },
  'page-Settings': { label: 'Page switch: Settings', digits: 0 },
  'page-Help': { label: 'Page switch: Help', digits: 0 },
  'package-import': { label: 'Package import of the same size, Import clicked to notice', digits: 0 },
};
const GROWTH = ['save-asset', 'switch-portfolio', 'page-Liabilities', 'unlock', 'package-import'];

const scratch = mkdtempSync(join(tmpdir(), 'rw-bench-interactions-'));

/** One window on a fresh copy of `template`: the driver's figures by name. */
async function session(items, template, packageFile, program) {
  const { home, remove } = homeCopy(scratch, template);
  try {
    const folder = dataFolder(home);
    writeFileSync(join(folder, PACKAGE_FILE), packageFile);
    const plan = {
      pin: PIN,
      names: NAMES,
      categoryLabel: CATEGORY_LABEL,
      assetPrefix: ASSET_PREFIX,
      exports: items === EXPORT_ITEMS,
      packageFile: PACKAGE_FILE,
      packagePassword: PACKAGE_PASSWORD,
    };
    writeFileSync(join(folder, 'bench-plan.json'), JSON.stringify(plan));
    return await driverFigures(program, home, { label: `${items} items`, deadlineMs: SESSION_DEADLINE_MS });
  } finally {
    remove();
  }
}

function growthLine(size, floorSize, mine, base) {
  const parts = GROWTH.filter((name) => mine.every((run) => name in run)).map((name) => {
    const perItem = stats(mine.map((run, i) => (run[name] - base[i][name]) / (size - floorSize)));
    return `${name} ${perItem.median.toFixed(3)}`;
  });
  return `  growth per item (median of the rounds, ms): ${parts.join(', ')}`;
}

/** Prints the figures of each size against those of the other checkout in the same rounds. */
function reportVersus(results, versusResults) {
  for (const items of sizes) {
    reportPairs({
      title: `${items} items (two portfolios), this tree against ${versusTree} in the same round, real window`,
      mine: results.get(items),
      base: versusResults.get(items),
      figures: FIGURES,
    });
  }
}

try {
  const program = await driverWindow(
    tree === root ? 'interactions-bench' : 'interactions-bench-tree',
    'bench/interactions.driver.ts',
    tree,
  );
  const versusProgram =
    versusTree && (await driverWindow('interactions-bench-vs', 'bench/interactions.driver.ts', versusTree));
  const homes = new Map();
  const packages = new Map();
  for (const items of sizes) {
    homes.set(items, await preparedHome(scratch, { pin: PIN, items, names: NAMES }));
    packages.set(items, await packageBytes({ items, name: 'Benchmark Imported', password: PACKAGE_PASSWORD }));
  }
  const results = new Map(sizes.map((items) => [items, []]));
  const versusResults = new Map(sizes.map((items) => [items, []]));
  const sessionOf = async (which, items, round, into) => {
    const started = Date.now();
    const figures = await session(items, homes.get(items), packages.get(items), which);
    into.get(items).push(figures);
    const shown = Object.entries(figures).map(([name, ms]) => `${name} ${Math.round(ms)}`);
    const side = which === program ? '' : ', the other tree';
    console.error(
      `round ${round + 1} of ${rounds}, ${items} items${side} (${((Date.now() - started) / 1000).toFixed(0)} s): ${shown.join(', ')}`,
    );
  };
  for (let round = 0; round < rounds; round += 1) {
    for (const items of sizes) {
      if (!versusProgram) {
        await sessionOf(program, items, round, results);
        continue;
      }
      const sides = [
        [program, results],
        [versusProgram, versusResults],
      ];
      if (round % 2 === 1) sides.reverse();
      for (const [which, into] of sides) await sessionOf(which, items, round, into);
    }
  }
  if (versusProgram) reportVersus(results, versusResults);

  const [floorSize, ...larger] = sizes;
  const base = results.get(floorSize);
  for (const items of larger) {
    const mine = results.get(items);
    reportPairs({
      title: `${items} items (two portfolios) against ${floorSize} items in the same round, real window`,
      mine,
      base,
      figures: FIGURES,
    });
    console.log(growthLine(items, floorSize, mine, base));
  }
  const exported = results.get(EXPORT_ITEMS);
  if (exported) {
    const side = (name) => exported.map((run) => ({ ms: run[name], frozenMs: run[`${name}-frozen`] }));
    reportPairs({
      title: `Slide deck against the PDF report of the same ${EXPORT_ITEMS} items, real window`,
      mine: side('slide-deck'),
      base: side('pdf-report'),
      figures: {
        ms: { label: 'click to the save dialog (the file built)', digits: 0 },
        frozenMs: { label: 'longest time between two frames meanwhile', digits: 0 },
      },
    });
  }
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
