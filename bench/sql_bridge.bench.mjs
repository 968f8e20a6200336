// SQL bridge benchmark: 10,000 single-row INSERT commands, each awaited
// before the next as the page sends them, and one SELECT of the 10,000 rows,
// from Chromium through ridgeward-devhost's "plugin:sql|execute" and
// "plugin:sql|select"; then the same work in-process on SQLite
// (bench/sql_inprocess.cpp). Prints milliseconds and the bridge / in-process
// ratio, the figure we track; asserts nothing.
//
//   node bench/sql_bridge.bench.mjs [--rows N]

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { numberOption, onHostPage, root } from './benchHost.mjs';

const rows = numberOption('rows', 10_000);

function inProcess() {
  const work = mkdtempSync(join(tmpdir(), 'rw-sql-bench-'));
  try {
    const binary = join(work, 'sql_inprocess');
    execFileSync('c++', ['-std=c++20', '-O2', join(root, 'bench/sql_inprocess.cpp'), '-lsqlite3', '-o', binary]);
    return JSON.parse(execFileSync(binary, [join(work, 'bench.db'), String(rows)], { encoding: 'utf8' }));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

function throughBridge() {
  return onHostPage((page, host) =>
    page.evaluate(
      async ([token, count]) => {
        const db = 'sqlite:bench.db';
        const invoke = async (command, args) => {
          const response = await fetch(`/ipc/${encodeURIComponent(command)}`, {
            method: 'POST',
            headers: { 'Content-Type': 'application/json', 'X-Ridgeward-Token': token },
            body: JSON.stringify(args),
          });
          if (!response.ok) throw new Error(`${command}: ${await response.text()}`);
          return response.json();
        };
        await invoke('plugin:sql|load', { db });
        await invoke('plugin:sql|execute', {
          db,
          query: 'CREATE TABLE bench (id TEXT PRIMARY KEY, name TEXT, amount REAL, n INTEGER)',
          values: [],
        });
        const query = 'INSERT INTO bench (id, name, amount, n) VALUES ($1, $2, $3, $4)';
        let start = performance.now();
        for (let i = 0; i < count; i += 1) {
          await invoke('plugin:sql|execute', { db, query, values: [`row-${i}`, `Holding ${i}`, 1000.5 + i, i] });
        }
        const insertMs = performance.now() - start;
        start = performance.now();
        const all = await invoke('plugin:sql|select', { db, query: 'SELECT * FROM bench ORDER BY n', values: [] });
        const selectMs = performance.now() - start;
        return { insertMs, selectMs, rows: all.length };
      },
      [host.token, rows],
    ),
  );
}

const local = inProcess();
const bridge = await throughBridge();
const line = (label, bridgeMs, localMs) =>
  `${label}: bridge ${bridgeMs.toFixed(1)} ms (${((bridgeMs * 1000) / rows).toFixed(1)} µs/row), ` +
  `in-process ${localMs.toFixed(1)} ms, ratio ${(bridgeMs / localMs).toFixed(1)}x`;
console.log(`SQL bridge benchmark, ${rows} rows (select returned ${bridge.rows}, in-process ${local.rows})`);
console.log(line(`${rows} single-row INSERT commands`, bridge.insertMs, local.insertMs));
console.log(line(`SELECT of ${rows} rows`, bridge.selectMs, local.selectMs));
