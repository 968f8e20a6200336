// The PDF report of 2,000 items (1,400 assets, 200 each of liabilities,
// incomes and expenses, three currencies) from the export's start to its
// bytes, as the user waits for it (built in the report's worker, as the
// program does; in Node in the same thread), against the floor of the PDF writer alone
// drawing the same content (bench/pdfReport.bench.page.ts says how). Runs in
// Node, in headless Chromium and, under a display, in the real window (a
// window build around the benchmark page, made in build/pdf-bench). Each
// place runs interleaved pairs (ours, floor, ours, ...) after one warm-up of
// each and prints median, minimum and maximum of both and their ratio. With
// --vs, the report of another checkout (e.g. a worktree of the commit
// before a change, with node_modules) runs before ours in every round.
//
//   node bench/pdfReport.bench.mjs [--pairs N] [--in node,chromium,window] [--vs OTHER_TREE]
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/pdfReport.bench.mjs

import { mkdirSync, writeFileSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
import { runnerImport } from 'vite';

import { numberOption, onHostPage, pageBundleWithStyles, root, textOption } from './benchHost.mjs';
import { shown, stats } from './paired.mjs';
import { pageWindow, windowAnswer } from './windowRun.mjs';

const pairs = Math.max(5, numberOption('pairs', 7));
const PAGE = 'bench/pdfReport.bench.page.ts';
const placesAt = process.argv.indexOf('--in');
const places = (placesAt > 0 ? process.argv[placesAt + 1] : 'node,chromium,window').split(',');
const otherTree = textOption('vs', undefined);

function report(
  where,
  { ours, floor, cyrillic, firstCyrillic, idleGap, calls, other, otherCyrillic, otherFirstCyrillic },
) {
  const a = stats(ours.map((run) => run.ms));
  const b = stats(floor.map((run) => run.ms));
  const ratio = stats(ours.map((run, i) => run.ms / floor[i].ms));
  console.log(
    `${where}, ${pairs} interleaved pairs; ${(ours[0].bytes / 1024).toFixed(0)} KiB, floor replays ${calls} drawing calls:`,
  );
  console.log(`  report ${shown(a, 0, ' ms')}, floor ${shown(b, 0, ' ms')}, ratio ${shown(ratio, 2, 'x')}`);
  const cy = stats(cyrillic.map((run) => run.ms));
  const byLatin = stats(cyrillic.map((run, i) => run.ms / ours[i].ms));
  console.log(
    `  Cyrillic names ${shown(cy, 0, ' ms')} (${(cyrillic[0].bytes / 1024).toFixed(0)} KiB), against the Latin report ${shown(byLatin, 2, 'x')}; the first ${firstCyrillic.ms.toFixed(0)} ms (its worker started 1 s before, as the options dialog opened)`,
  );
  if (idleGap !== null) {
    const gaps = (runs) => shown(stats(runs.map((run) => run.longestFrameGap)), 0, ' ms');
    console.log(
      `  longest gap between frames: Latin ${gaps(ours)}, Cyrillic ${gaps(cyrillic)}, idle page ${idleGap.toFixed(0)} ms`,
    );
  }
  if (!other) return;
  const c = stats(other.map((run) => run.ms));
  const gain = stats(ours.map((run, i) => run.ms / other[i].ms));
  console.log(
    `  --vs report ${shown(c, 0, ' ms')} (${(other[0].bytes / 1024).toFixed(0)} KiB), ours / --vs ${shown(gain, 2, 'x')}`,
  );
  const d = stats(otherCyrillic.map((run) => run.ms));
  const cyrillicGain = stats(cyrillic.map((run, i) => run.ms / otherCyrillic[i].ms));
  console.log(
    `  --vs Cyrillic ${shown(d, 0, ' ms')}, ours / --vs ${shown(cyrillicGain, 2, 'x')}; its first ${otherFirstCyrillic.ms.toFixed(0)} ms (before ours, each in its own worker)`,
  );
}

/** The benchmark page, or with --vs a page that also runs the other tree's report in every round. */
function benchEntry() {
  if (!otherTree) return PAGE;
  const dir = join(root, 'build', 'pdf-bench');
  mkdirSync(dir, { recursive: true });
  const entry = join(dir, 'vs.page.ts');
  writeFileSync(
    entry,
    `import * as now from ${JSON.stringify(join(root, PAGE))};
import * as other from ${JSON.stringify(join(resolve(otherTree), PAGE))};

export async function pairs(count: number) {
  const { firstCyrillic: otherFirstCyrillic } = await other.pairs(0);
  const result = {
    ...(await now.pairs(0)),
    otherFirstCyrillic,
    other: [] as Awaited<ReturnType<typeof other.ours>>[],
    otherCyrillic: [] as Awaited<ReturnType<typeof other.ours>>[],
  };
  for (let i = 0; i < count; i++) {
    result.other.push(await other.ours());
    result.ours.push(await now.ours());
    result.floor.push(await now.floor());
    result.otherCyrillic.push(await other.oursCyrillic());
    result.cyrillic.push(await now.oursCyrillic());
  }
  return result;
}
`,
  );
  return relative(root, entry);
}

/** In Node the module runner closes once the entry is loaded: the report's font is loaded while it is open. */
function nodeEntry() {
  const dir = join(root, 'build', 'pdf-bench');
  mkdirSync(dir, { recursive: true });
  const entry = join(dir, 'node.page.ts');
  const page = JSON.stringify(join(root, benchEntry()).replace(/\.ts$/, ''));
  writeFileSync(
    entry,
    `import { oursCyrillic } from ${JSON.stringify(join(root, PAGE).replace(/\.ts$/, ''))};
export * from ${page};
await oursCyrillic();
`,
  );
  return entry;
}

async function inNode() {
  const { module } = await runnerImport(nodeEntry());
  report('Node', await module.pairs(pairs));
}

async function inChromium({ script, files }) {
  // A page of the test host's origin, where the report's worker and its font chunks load from.
  const result = await onHostPage(async (page) => {
    await page.addScriptTag({ content: script });
    return page.evaluate((count) => window.pdfReportBench.pairs(count), pairs);
  }, files);
  report('Chromium', result);
}

/** The real window around the benchmark page, which runs the pairs and logs them. */
async function inTheWindow({ script, files }) {
  if (!process.env.DISPLAY) {
    console.log('real window: skipped (no DISPLAY; run under xvfb-run)');
    return;
  }
  const program = pageWindow('pdf-bench', {
    ...files,
    'bench.js': script,
    'index.html': `<!doctype html><html><head><meta charset="UTF-8"><title>pdf bench</title></head><body>
<script src="bench.js"></script>
<script src="run.js"></script></body></html>`,
    // A file of its own: the window runs no inline script.
    'run.js': `  window.pdfReportBench.pairs(${pairs}).then(
    (result) => console.log('[pdf-bench] ' + JSON.stringify(result)),
    (failure) => console.log('[pdf-bench] failure ' + failure),
  );
`,
  });
  report('real window (WebKitGTK)', await windowAnswer(program, '[pdf-bench] '));
}

const bundle = await pageBundleWithStyles(benchEntry(), 'pdfReportBench');
if (places.includes('node')) await inNode();
if (places.includes('chromium')) await inChromium(bundle);
if (places.includes('window')) await inTheWindow(bundle);
