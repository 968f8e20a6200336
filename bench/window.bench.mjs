// The real window under Xvfb: time from process start to the page's
// "[KLV-DIAG] render() called successfully", the resident memory of the
// window's process tree (UI, web and network processes) once the page has
// rendered, and the size of the program file. Prints figures; asserts nothing.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/window.bench.mjs [--runs N]

import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const program = join(root, 'build/ridgeward');
const at = process.argv.indexOf('--runs');
const runs = at > 0 ? Number(process.argv[at + 1]) : 5;

// Sum of VmRSS over the process and all its descendants, in KiB.
function treeRssKiB(pid) {
  const parents = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // the process ended meanwhile
    }
  }
  const tree = [pid];
  for (let i = 0; i < tree.length; i++) {
    for (const [child, parent] of parents) if (parent === tree[i]) tree.push(child);
  }
  let total = 0;
  for (const each of tree) {
    try {
      const match = /VmRSS:\s+(\d+) kB/.exec(readFileSync(`/proc/${each}/status`, 'utf8'));
      if (match) total += Number(match[1]);
    } catch {
      // ended
    }
  }
  return total;
}

async function oneRun() {
  const home = mkdtempSync(join(tmpdir(), 'rw-bench-start-'));
  const started = process.hrtime.bigint();
  const child = spawn(program, [], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), RIDGEWARD_ECHO_CONSOLE: '1' },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  try {
    for await (const line of createInterface({ input: child.stderr })) {
      if (line.includes('[KLV-DIAG] render() called successfully')) {
        const ms = Number(process.hrtime.bigint() - started) / 1e6;
        await new Promise((done) => setTimeout(done, 1000));  // let the page settle
        return { ms, rssKiB: treeRssKiB(child.pid) };
      }
    }
    throw new Error('the window ended before the page rendered');
  } finally {
    child.kill('SIGTERM');
    rmSync(home, { recursive: true, force: true });
  }
}

if (!process.env.DISPLAY) {
  console.log('needs a display: run under xvfb-run');
  process.exit(0);
}
const results = [];
for (let i = 0; i < runs; i++) results.push(await oneRun());
const times = results.map((r) => r.ms).sort((a, b) => a - b);
const rss = results.map((r) => r.rssKiB).sort((a, b) => a - b);
console.log(`start to render(), ${runs} runs: median ${times[Math.floor(runs / 2)].toFixed(0)} ms, ` +
  `min ${times[0].toFixed(0)} ms, max ${times[runs - 1].toFixed(0)} ms`);
console.log(`resident memory of the window's process tree: median ${(rss[Math.floor(runs / 2)] / 1024).toFixed(0)} MiB`);
console.log(`program size: ${(statSync(program).size / 1024).toFixed(0)} KiB (${program})`);
