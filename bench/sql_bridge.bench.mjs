// SQL bridge benchmark: a table of 10,000 rows filled by one statement, 500
// more single-row INSERT commands inside one transaction (each awaited
// before the next, as the page sends them: the cost of one command), then
// SELECT of the 10,000 rows five times (median taken). Ours is the page's
// bridge: in the real window (build/ridgeward-bench-window, the window
// around a bare page, under Xvfb) and from Chromium through
// ridgeward-devhost, both running bench/window-page/sqlBench.js. The floor
// is the same work in-process on SQLite (bench/sql_inprocess.cpp, compiled
// by the script). In the window each
// SELECT is followed by the same answer's bytes read back as a file through
// one command, the bridge's part without SQL. Interleaved pairs; prints
// figures, asserts nothing.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/sql_bridge.bench.mjs [--pairs N] [--rows N]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { numberOption, onHostPage, root } from './benchHost.mjs';
import { pairedRuns, stats } from './paired.mjs';
import { runWindow } from './windowRun.mjs';

const pairs = numberOption('pairs', 5);
const rows = numberOption('rows', 10_000);
const selects = 5;
const inserts = 500;

const work = mkdtempSync(join(tmpdir(), 'rw-sql-bench-'));
const floorBinary = join(work, 'sql_inprocess');
execFileSync('c++', ['-std=c++20', '-O2', join(root, 'bench/sql_inprocess.cpp'), '-lsqlite3', '-o', floorBinary]);

const figuresOf = ({ insertMs, selectMs, bridgeMs, rows: seen }) => {
  if (seen !== rows) throw new Error(`the SELECT returned ${seen} rows, not ${rows}`);
  const figures = { insertUs: (insertMs * 1000) / inserts, selectMs: stats(selectMs).median };
  return bridgeMs ? { ...figures, bridgeMs: stats(bridgeMs).median } : figures;
};

function inProcess(run) {
  const file = join(work, `floor-${run}-${Date.now()}.db`);
  try {
    return figuresOf(
      JSON.parse(
        execFileSync(floorBinary, [file, String(rows), String(inserts), String(selects)], { encoding: 'utf8' }),
      ),
    );
  } finally {
    rmSync(file, { force: true });
  }
}

// The bench window's page runs bench/window-page/sqlBench.js at start with the default sizes (10,000 rows, 500 INSERTs, 5 SELECTs).
async function inTheWindow() {
  const { lines } = await runWindow(join(root, 'build/ridgeward-bench-window'), (line) =>
    /\[bench\] (sql|failure) /.test(line),
  );
  const found = lines.at(-1);
  if (found.includes('[bench] failure')) throw new Error(found);
  return figuresOf(JSON.parse(found.slice(found.indexOf('[bench] sql ') + 12)));
}

// The same page code as the bench window's, without the file read-back.
function throughDevhost() {
  const files = { 'sqlBench.js': readFileSync(join(root, 'bench/window-page/sqlBench.js'), 'utf8') };
  return onHostPage(
    async (page, host) =>
      figuresOf(
        await page.evaluate(
          async ([token, work]) => {
            const { sqlBench } = await import('/sqlBench.js');
            return sqlBench({ ...work, headers: { 'X-Ridgeward-Token': token } });
          },
          [host.token, { rows, inserts, selects }],
        ),
      ),
    files,
  );
}

const figures = {
  selectMs: { label: `SELECT of ${rows} rows` },
  insertUs: { label: 'one INSERT command inside a transaction', unit: ' µs', digits: 1 },
};
try {
  if (process.env.DISPLAY) {
    const runs = await pairedRuns({
      title: 'Real window bridge vs in-process SQLite',
      pairs,
      ours: inTheWindow,
      floor: inProcess,
      figures,
    });
    // The transport's own floor, measured in the same windows.
    const bridge = stats(runs.ours.map((run) => run.bridgeMs));
    const ratio = stats(runs.ours.map((run, i) => run.bridgeMs / runs.floor[i].selectMs));
    console.log(
      `  the same answer's bytes read back as a file through one command (no SQL): ${bridge.median.toFixed(1)} ms ` +
        `(min ${bridge.min.toFixed(1)}, max ${bridge.max.toFixed(1)}), ratio to the in-process SELECT ${ratio.median.toFixed(2)}x ` +
        `(min ${ratio.min.toFixed(2)}, max ${ratio.max.toFixed(2)})`,
    );
  } else {
    console.log('real window: skipped (no DISPLAY; run under xvfb-run)');
  }
  await pairedRuns({
    title: 'Chromium through ridgeward-devhost vs in-process SQLite',
    pairs,
    ours: throughDevhost,
    floor: inProcess,
    figures,
  });
} finally {
  rmSync(work, { recursive: true, force: true });
}
