// Starts a window program under Xvfb as the window tests do (a fresh home,
// the page's console echoed; see e2e/support/windowProgram.mjs) and reads
// its console lines until `done` says so. Answers the milliseconds from
// spawn to that line, the lines seen and the resident memory of the
// window's processes at that moment; then ends the window with its WebKit
// processes and removes the home.

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';

import { endWindowProgram, startWindowProgram, treeRssKiB } from '../e2e/support/windowProgram.mjs';

export async function runWindow(program, done) {
  const home = mkdtempSync(join(tmpdir(), 'rw-bench-window-'));
  const started = process.hrtime.bigint();
  const app = startWindowProgram(program, home, { LANG: 'en_US.UTF-8' });
  const lines = [];
  try {
    for await (const line of createInterface({ input: app.child.stderr })) {
      lines.push(line);
      if (done(line)) {
        const ms = Number(process.hrtime.bigint() - started) / 1e6;
        return { ms, lines, rssKiB: treeRssKiB(app) };
      }
    }
    throw new Error(`${program} ended before the awaited line; last lines:\n${lines.slice(-10).join('\n')}`);
  } finally {
    await endWindowProgram(app);
    rmSync(home, { recursive: true, force: true });
  }
}
