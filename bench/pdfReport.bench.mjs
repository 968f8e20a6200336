// The PDF report of 2,000 items (1,400 assets, 200 each of liabilities,
// incomes and expenses, three currencies) from the export's start to its
// bytes, as the user waits for it, against the floor of the PDF writer alone
// drawing the same content (bench/pdfReport.bench.page.ts says how). Runs in
// Node, in headless Chromium and, under a display, in the real window (a
// window build around the benchmark page, made in build/pdf-bench). Each
// place runs interleaved pairs (ours, floor, ours, ...) after one warm-up of
// each and prints median, minimum and maximum of both and their ratio.
//
//   node bench/pdfReport.bench.mjs [--pairs N] [--in node,chromium,window]
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/pdfReport.bench.mjs

import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { runnerImport } from 'vite';

import { launchBrowser, numberOption, pageBundle, root } from './benchHost.mjs';
import { stats } from './paired.mjs';

const pairs = Math.max(5, numberOption('pairs', 7));
const PAGE = 'bench/pdfReport.bench.page.ts';
const placesAt = process.argv.indexOf('--in');
const places = (placesAt > 0 ? process.argv[placesAt + 1] : 'node,chromium,window').split(',');

const shown = (s, digits, unit) => `${s.median.toFixed(digits)}${unit} (min ${s.min.toFixed(digits)}, max ${s.max.toFixed(digits)})`;

function report(where, { ours, floor, calls }) {
  const a = stats(ours.map((run) => run.ms));
  const b = stats(floor.map((run) => run.ms));
  const ratio = stats(ours.map((run, i) => run.ms / floor[i].ms));
  console.log(`${where}, ${pairs} interleaved pairs; ${(ours[0].bytes / 1024).toFixed(0)} KiB, floor replays ${calls} drawing calls:`);
  console.log(`  report ${shown(a, 0, ' ms')}, floor ${shown(b, 0, ' ms')}, ratio ${shown(ratio, 2, 'x')}`);
}

async function inNode() {
  const { module } = await runnerImport(join(root, PAGE));
  report('Node', await module.pairs(pairs));
}

async function inChromium(bundle) {
  const browser = await launchBrowser();
  try {
    await browser.page.setContent('<!doctype html><title>pdf bench</title>');
    await browser.page.addScriptTag({ content: bundle });
    report('Chromium', await browser.page.evaluate((count) => window.pdfReportBench.pairs(count), pairs));
  } finally {
    await browser.close();
  }
}

/** The real window around the benchmark page, which runs the pairs and logs them. */
async function inTheWindow(bundle) {
  if (!process.env.DISPLAY) {
    console.log('real window: skipped (no DISPLAY; run under xvfb-run)');
    return;
  }
  const pageDir = join(root, 'build/pdf-bench/page');
  mkdirSync(pageDir, { recursive: true });
  writeFileSync(join(pageDir, 'bench.js'), bundle);
  writeFileSync(
    join(pageDir, 'index.html'),
    `<!doctype html><html><head><meta charset="UTF-8"><title>pdf bench</title></head><body>
<script src="bench.js"></script>
<script>
  window.pdfReportBench.pairs(${pairs}).then(
    (result) => console.log('[pdf-bench] ' + JSON.stringify(result)),
    (failure) => console.log('[pdf-bench] failure ' + failure),
  );
</script></body></html>`,
  );
  const buildDir = join(root, 'build/pdf-bench/window');
  execFileSync('cmake', ['-S', root, '-B', buildDir, '-DCMAKE_BUILD_TYPE=Release', `-DRIDGEWARD_PAGE_DIR=${pageDir}`, '-DRIDGEWARD_BUILD_TESTS=OFF'], { stdio: 'ignore' });
  execFileSync('cmake', ['--build', buildDir, '--target', 'ridgeward', '-j4'], { stdio: 'ignore' });
  const home = mkdtempSync(join(tmpdir(), 'rw-bench-pdf-'));
  const child = spawn(join(buildDir, 'ridgeward'), [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), TZ: 'UTC', RIDGEWARD_ECHO_CONSOLE: '1' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  try {
    for await (const line of createInterface({ input: child.stderr })) {
      const found = line.indexOf('[pdf-bench] ');
      if (found < 0) continue;
      const answer = line.slice(found + 12);
      if (answer.startsWith('failure')) throw new Error(answer);
      report('real window (WebKitGTK)', JSON.parse(answer));
      return;
    }
    throw new Error('the window ended without a figure');
  } finally {
    child.kill('SIGTERM');
    rmSync(home, { recursive: true, force: true });
  }
}

const bundle = await pageBundle(PAGE, 'pdfReportBench');
if (places.includes('node')) await inNode();
if (places.includes('chromium')) await inChromium(bundle);
if (places.includes('window')) await inTheWindow(bundle);
