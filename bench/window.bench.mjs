// Cold start of the real window under Xvfb: milliseconds from exec to the
// first screen painted (on a fresh home that is the PIN set-up screen; the
// page reports "[App] First screen painted" in the frame after it was drawn),
// against the floor: the same window around a bare page
// (build/ridgeward-bench-window) to its own first painted frame. Also the
// resident memory of each window's process tree (UI, web and network
// processes) at that moment, and the program's file size. Interleaved
// pairs; prints figures, asserts nothing.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/window.bench.mjs [--pairs N]

import { statSync } from 'node:fs';
import { join } from 'node:path';

import { numberOption, root } from './benchHost.mjs';
import { pairedRuns } from './paired.mjs';
import { runWindow } from './windowRun.mjs';

const pairs = numberOption('pairs', 7);
const program = join(root, 'build/ridgeward');

if (!process.env.DISPLAY) {
  console.log('needs a display: run under xvfb-run');
  process.exit(0);
}

const toFirstPaint = async (binary, line) => {
  const run = await runWindow(binary, (seen) => seen.includes(line));
  return { ms: run.ms, rssMiB: run.rssKiB / 1024 };
};

await pairedRuns({
  title: 'Cold start to first screen painted, real window vs bare window',
  pairs,
  ours: () => toFirstPaint(program, '[App] First screen painted'),
  floor: () => toFirstPaint(join(root, 'build/ridgeward-bench-window'), '[bench] painted'),
  figures: {
    ms: { label: 'exec to first screen painted', digits: 0 },
    rssMiB: { label: "resident memory of the window's process tree", unit: ' MiB', digits: 0 },
  },
});
console.log(`program size: ${(statSync(program).size / 1024).toFixed(0)} KiB (${program})`);
