// The record lists as the user waits for them, at portfolios of 100, 2,000
// and 20,000 items (bench/benchPortfolio.ts: seven in ten assets, so about
// 1,077 assets in the category CASH and 2,000 liabilities at 20,000 items):
// from the click to the frame after the page has painted and stopped
// changing, for opening the liabilities, income and expenses pages (the
// first visit after the portfolio was loaded, and a second one) and for
// expanding CASH on the assets page; then the length of each frame while
// that category scrolls a step per frame. Runs in the real window (a window
// build around the benchmark page, made in build/lists-bench) and in
// headless Chromium; every round runs each size in turn, and each figure is
// printed against the same action at the smallest size in the same round,
// the floor (median, minimum and maximum of both and of the per-round
// ratio). With --tree, the page of another checkout runs instead (one
// holding this benchmark's page file, e.g. a copy of the commit before a
// change with this file added and a link to this checkout's node_modules),
// for figures before a change.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/recordLists.bench.mjs [--rounds N] [--items 100,2000,20000] [--frames N] [--in window,chromium] [--tree OTHER_TREE]

import { join, resolve } from 'node:path';

import { numberOption, onHostPage, pageBundleWithStyles, root, textOption } from './benchHost.mjs';
import { shown, stats } from './paired.mjs';
import { pageWindow, windowAnswer } from './windowRun.mjs';

const roundCount = Math.max(3, numberOption('rounds', 4));
const sizes = textOption('items', '100,2000,20000').split(',').map(Number);
const frames = numberOption('frames', 60);
const places = textOption('in', 'window,chromium').split(',');
const tree = resolve(textOption('tree', root));
const entry = join(tree, 'bench', 'recordLists.bench.page.tsx');

const FIGURES = {
  openLiabilities: 'open the liabilities page, first visit',
  openLiabilitiesAgain: 'open the liabilities page again',
  openIncome: 'open the income page, first visit',
  openIncomeAgain: 'open the income page again',
  openExpenses: 'open the expenses page, first visit',
  openExpensesAgain: 'open the expenses page again',
  expandCategory: 'expand the category CASH',
  scrollMedian: 'one scroll frame in CASH (median of the scroll)',
  scrollLongest: 'longest scroll frame in CASH',
};

function report(where, result) {
  console.log(
    `${where}, ${result.length} rounds of ${sizes.join(', ')} items, floor: the same at ${sizes[0]} items${tree === root ? '' : `; page of ${tree}`}:`,
  );
  for (const [index, items] of sizes.entries()) {
    const runs = result.map((round) => round[index]);
    const first = runs[0];
    console.log(
      `  ${items} items (${first.drawnRecords} liability cards drawn; ${first.cashAssets} assets in CASH, ${first.drawnCards} of them drawn):`,
    );
    for (const [name, label] of Object.entries(FIGURES)) {
      const ours = stats(runs.map((run) => run[name]));
      if (index === 0) {
        console.log(`    ${label}: ${shown(ours, 0, ' ms')}`);
        continue;
      }
      const ratio = stats(result.map((round) => round[index][name] / round[0][name]));
      console.log(`    ${label}: ${shown(ours, 0, ' ms')}, ratio ${shown(ratio, 2, 'x')}`);
    }
  }
}

const call = `window.recordListsBench.rounds(${roundCount}, ${JSON.stringify(sizes)}, ${frames})`;

async function inChromium({ script, styles }) {
  // The portfolio's ids come from crypto.randomUUID, which only a secure origin such as the test host's offers.
  const result = await onHostPage(async (page) => {
    await page.setViewportSize({ width: 1200, height: 800 });
    await page.setContent(
      `<!doctype html><html><head><title>lists bench</title><style>${styles}</style></head><body></body></html>`,
    );
    await page.addScriptTag({ content: script });
    return page.evaluate(call);
  });
  report('Chromium (1200 x 800)', result);
}

/** The real window around the benchmark page, which runs the rounds and logs them. */
async function inTheWindow({ script, styles }) {
  if (!process.env.DISPLAY) {
    console.log('real window: skipped (no DISPLAY; run under xvfb-run)');
    return;
  }
  const program = pageWindow('lists-bench', {
    'bench.js': script,
    'bench.css': styles,
    'index.html': `<!doctype html><html><head><meta charset="UTF-8"><title>lists bench</title><link rel="stylesheet" href="bench.css"></head><body>
<script src="bench.js"></script>
<script src="run.js"></script></body></html>`,
    // A file of its own: the window runs no inline script.
    'run.js': `${call}.then(
  (result) => console.log('[lists-bench] ' + JSON.stringify(result)),
  (failure) => console.log('[lists-bench] failure ' + failure),
);
`,
  });
  report('real window (WebKitGTK)', await windowAnswer(program, '[lists-bench] '));
}

const bundle = await pageBundleWithStyles(entry, 'recordListsBench');
if (places.includes('window')) await inTheWindow(bundle);
if (places.includes('chromium')) await inChromium(bundle);
