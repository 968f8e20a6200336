// A bulk grid's save of new assets in the real window: the record page's
// bulk save handler and the store, with a key set, each save into a fresh
// current portfolio, in a window build around this benchmark's page (made
// once in build/bulk-save-bench). The floor is the same rows' column values,
// prepared beforehand, sent plain as the same multi-row INSERTs in one
// transaction over the same window's bridge: what writing the rows costs at
// the least. 160, 320, 500 and 640 rows, interleaved pairs of each inside one
// window; prints the figures and the milliseconds per row (flat when the
// save is linear in the rows); asserts nothing.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/bulk_save.bench.mjs [--pairs N] [--rows 160,320,500,640]

import { numberOption, pageBundle, textOption } from './benchHost.mjs';
import { reportPairs, stats } from './paired.mjs';
import { pageWindow, runWindow } from './windowRun.mjs';

const pairs = Math.max(5, numberOption('pairs', 5));
const rowCounts = textOption('rows', '160,320,500,640').split(',').map(Number);

if (!process.env.DISPLAY) {
  console.log('needs a display: run under xvfb-run');
  process.exit(0);
}

const REPORT = '[bulk-bench] ';
const program = pageWindow('bulk-save-bench', {
  'bench.js': await pageBundle('bench/bulkSave.bench.page.ts', 'bulkBenchBundle'),
  'index.html': `<!doctype html><html><head><meta charset="UTF-8"><title>bulk save bench</title></head><body>
<script src="input.js"></script><script src="bench.js"></script>
<script src="run.js"></script></body></html>`,
  // A file of its own: the window runs no inline script.
  'run.js': `  window.bulkBench.run(window.benchInput).then(
    (figures) => console.log(${JSON.stringify(REPORT)} + JSON.stringify(figures)),
    (failure) => console.log(${JSON.stringify(REPORT)} + 'failure ' + failure),
  );
`,
  'input.js': `window.benchInput = ${JSON.stringify({ rowCounts, pairs })};`,
});

const { lines } = await runWindow(program, (line) => line.includes(REPORT));
const answer = lines.at(-1).slice(lines.at(-1).indexOf(REPORT) + REPORT.length);
if (answer.startsWith('failure')) throw new Error(answer);

const perRow = [];
for (const { rows, ours, floor } of JSON.parse(answer)) {
  reportPairs({
    title: `Bulk grid save of ${rows} new assets, real window, vs the same rows' INSERTs alone`,
    mine: ours.map((ms) => ({ ms })),
    base: floor.map((ms) => ({ ms })),
    figures: { ms: { label: 'save', digits: 0 } },
  });
  perRow.push(`${rows}: ${(stats(ours).median / rows).toFixed(2)}`);
}
console.log(`milliseconds per row (median save / rows): ${perRow.join(', ')}`);
