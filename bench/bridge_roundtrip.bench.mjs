// Bridge round trip of "plugin:app|version": 10,000 calls, each awaited
// before the next, from Chromium through ridgeward-devhost (median and 99th
// percentile per call), and from a page in the real window when a display is
// there (the window's clock is coarse, so only the mean). Prints figures;
// asserts nothing.
//
//   node bench/bridge_roundtrip.bench.mjs [--calls N]
//   xvfb-run -a node bench/bridge_roundtrip.bench.mjs   (adds the window)

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { launchBrowser, numberOption, root } from './benchHost.mjs';
import { runWindow } from './windowRun.mjs';

const calls = numberOption('calls', 10_000);

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length * p) / 100))];
}

async function startDevhost(home) {
  const child = spawn(join(root, 'build/ridgeward-devhost'), ['--port', '0'], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data') },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: child.stdout });
  for await (const line of lines) {
    if (line.startsWith('ridgeward-devhost listening on ')) return { child, url: line.slice(31) };
  }
  throw new Error('ridgeward-devhost did not start');
}

async function throughDevhost() {
  const home = mkdtempSync(join(tmpdir(), 'rw-bench-home-'));
  const host = await startDevhost(home);
  let browser;
  try {
    browser = await launchBrowser();
    const { page } = browser;
    await page.goto(host.url);
    const times = await page.evaluate(async (count) => {
      const url = `/ipc/${encodeURIComponent('plugin:app|version')}`;
      const each = [];
      for (let i = 0; i < count; i++) {
        const started = performance.now();
        const response = await fetch(url, {
          method: 'POST',
          body: '{}',
          headers: { 'Content-Type': 'application/json' },
        });
        await response.json();
        each.push(performance.now() - started);
      }
      return each;
    }, calls);
    times.sort((a, b) => a - b);
    console.log(
      `Chromium -> ridgeward-devhost, ${calls} calls: median ${percentile(times, 50).toFixed(3)} ms, ` +
        `p99 ${percentile(times, 99).toFixed(3)} ms`,
    );
  } finally {
    await browser?.close();
    host.child.kill('SIGTERM');
    rmSync(home, { recursive: true, force: true });
  }
}

// The window probe build runs 10,000 calls itself and reports the total.
async function inTheWindow() {
  if (!process.env.DISPLAY) {
    console.log('real window: skipped (no DISPLAY; run under xvfb-run)');
    return;
  }
  const marker = '[probe] roundtrip ';
  const { lines } = await runWindow(
    join(root, 'build/ridgeward-window-probe'),
    (line) => line.includes(marker) || line.includes('[probe] failure'),
  );
  const found = lines.at(-1);
  if (found.includes('[probe] failure')) throw new Error(found);
  const { calls: made, totalMs } = JSON.parse(found.slice(found.indexOf(marker) + marker.length));
  console.log(
    `page in the real window, ${made} calls: mean ${(totalMs / made).toFixed(3)} ms ` +
      `(total ${totalMs.toFixed(0)} ms)`,
  );
}

await throughDevhost();
await inTheWindow();
