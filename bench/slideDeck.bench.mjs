// The slide deck of 2,000 items from the export's start to its bytes, with
// the longest time the page stayed frozen meanwhile, against the floor of
// the PDF report of the same data (bench/slideDeck.bench.page.ts). Runs in
// headless Chromium and, under a display, in the real window (a
// window build around the benchmark page, made in build/deck-bench); each
// place runs the first export of each (what a user's first export in a
// session waits for), then interleaved pairs (deck, report, deck, ...), and
// prints median, minimum and maximum of both and of the per-pair ratio. With --tree, the page of another checkout runs instead (one holding
// this benchmark's page files, e.g. a copy of the commit before a change with
// them added and a link to this checkout's node_modules). With --vs, the deck
// of another such checkout runs beside ours in the same page and rounds (ours,
// theirs, the report; which deck goes first alternates), and each is printed
// against the report and ours against theirs. In Node the same two exports
// run in bench/exportFreeze.bench.ts.
//
//   node bench/slideDeck.bench.mjs [--pairs N] [--in chromium,window] [--tree OTHER_TREE] [--vs OTHER_TREE]
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/slideDeck.bench.mjs

import { join, resolve } from 'node:path';

import { numberOption, onHostPage, pageBundleWithStyles, root, textOption } from './benchHost.mjs';
import { shown, stats } from './paired.mjs';
import { pageWindow, windowAnswer } from './windowRun.mjs';

const pairs = Math.max(5, numberOption('pairs', 7));
const places = textOption('in', 'chromium,window').split(',');
const tree = resolve(textOption('tree', root));
const entry = join(tree, 'bench', 'slideDeck.bench.page.ts');
const versusTree = textOption('vs', undefined);
const versus = versusTree && resolve(versusTree);

/**
 * The page's rounds with --vs, as the source of a function of the round
 * count: our deck and the other checkout's (window.slideDeckVersus) in turn,
 * then our report.
 */
const VERSUS_ROUNDS = `async (count) => {
  const ours = window.slideDeckBench;
  const theirs = window.slideDeckVersus;
  await ours.deck();
  await theirs.deck();
  await ours.report();
  const result = { deck: [], versus: [], report: [] };
  for (let i = 0; i < count; i++) {
    if (i % 2) {
      result.versus.push(await theirs.deck());
      result.deck.push(await ours.deck());
    } else {
      result.deck.push(await ours.deck());
      result.versus.push(await theirs.deck());
    }
    result.report.push(await ours.report());
  }
  return result;
}`;

function reportVersus(where, { deck, versus: other, report: floor }) {
  console.log(`${where}, ${pairs} rounds, our deck and that of ${versus}, start to bytes:`);
  const ms = (runs) => stats(runs.map((run) => run.ms));
  const ratio = (a, b) => stats(a.map((run, i) => run.ms / b[i].ms));
  console.log(`  our deck ${shown(ms(deck), 0, ' ms')}, against the PDF report ${shown(ratio(deck, floor), 2, 'x')}`);
  console.log(
    `  their deck ${shown(ms(other), 0, ' ms')}, against the PDF report ${shown(ratio(other, floor), 2, 'x')}`,
  );
  console.log(
    `  PDF report ${shown(ms(floor), 0, ' ms')}; our deck against theirs ${shown(ratio(deck, other), 2, 'x')}`,
  );
}

function report(where, { first, deck, report: floor }) {
  console.log(
    `${where}, ${pairs} interleaved pairs${tree === root ? '' : `, page of ${tree}`}; deck ${(deck[0].bytes / 1024).toFixed(0)} KiB, report ${(floor[0].bytes / 1024).toFixed(0)} KiB:`,
  );
  const once = (run) => `${run.ms.toFixed(0)} ms, longest freeze ${run.frozenMs.toFixed(0)} ms`;
  console.log(`  first export of the page: deck ${once(first.deck)}; PDF report ${once(first.report)}`);
  for (const [name, label] of [
    ['ms', 'start to bytes'],
    ['frozenMs', 'longest freeze'],
  ]) {
    const a = stats(deck.map((run) => run[name]));
    const b = stats(floor.map((run) => run[name]));
    const ratio = stats(deck.map((run, i) => run[name] / floor[i][name]));
    console.log(
      `  ${label}: deck ${shown(a, 0, ' ms')}, PDF report ${shown(b, 0, ' ms')}, ratio ${shown(ratio, 2, 'x')}`,
    );
  }
}

async function inChromium({ script, files, versusScript }) {
  // A secure origin, as the program's page has; the deck writer and the report need no more.
  const result = await onHostPage(async (page) => {
    await page.addScriptTag({ content: script });
    if (!versusScript) return page.evaluate((count) => window.slideDeckBench.pairs(count), pairs);
    await page.addScriptTag({ content: versusScript });
    return page.evaluate(`(${VERSUS_ROUNDS})(${pairs})`);
  }, files);
  (versusScript ? reportVersus : report)('Chromium', result);
}

/** The real window around the benchmark page, which runs the pairs and logs them. */
async function inTheWindow({ script, files, versusScript }) {
  if (!process.env.DISPLAY) {
    console.log('real window: skipped (no DISPLAY; run under xvfb-run)');
    return;
  }
  const program = pageWindow('deck-bench', {
    ...files,
    'bench.js': script,
    'versus.js': versusScript ?? '',
    'index.html': `<!doctype html><html><head><meta charset="UTF-8"><title>deck bench</title></head><body>
<script src="bench.js"></script>
<script src="versus.js"></script>
<script src="run.js"></script></body></html>`,
    // A file of its own: the window runs no inline script.
    'run.js': `(${versusScript ? VERSUS_ROUNDS : '(count) => window.slideDeckBench.pairs(count)'})(${pairs}).then(
  (result) => console.log('[deck-bench] ' + JSON.stringify(result)),
  (failure) => console.log('[deck-bench] failure ' + failure),
);
`,
  });
  (versusScript ? reportVersus : report)('real window (WebKitGTK)', await windowAnswer(program, '[deck-bench] '));
}

const bundle = await pageBundleWithStyles(entry, 'slideDeckBench');
if (versus) {
  const other = await pageBundleWithStyles(join(versus, 'bench', 'slideDeck.bench.page.ts'), 'slideDeckVersus');
  bundle.versusScript = other.script;
  // Their worker's files; a name both have is the same file (the names hold a hash of the content).
  bundle.files = { ...other.files, ...bundle.files };
}
if (places.includes('chromium')) await inChromium(bundle);
if (places.includes('window')) await inTheWindow(bundle);
