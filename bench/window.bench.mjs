// Cold start of the real window under Xvfb: milliseconds from exec to the
// first screen painted (on a fresh home that is the PIN set-up screen; the
// page reports "[App] First screen painted" in the frame after it was drawn),
// against the floor: the same window around a bare page
// (build/ridgeward-bench-window) to its own first painted frame. Also the
// resident memory of each window's process tree (UI, web and network
// processes) at that moment, the program's file size and the page's first
// script (with the chunks index.html preloads beside it). Interleaved
// pairs; with --vs, rounds of three (ours, the other build, the floor), with
// each build against the floor and ours against the other. Prints figures,
// asserts nothing.
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/window.bench.mjs [--pairs N] [--vs OTHER_BUILD]

import { readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';

import { numberOption, root, textOption } from './benchHost.mjs';
import { pairedRuns, reportPairs } from './paired.mjs';
import { runWindow } from './windowRun.mjs';

const pairs = numberOption('pairs', 7);
const program = join(root, 'build/ridgeward');
// Another build of the window (e.g. a copy of build/ridgeward made before a change), run in every round too.
const vs = textOption('vs', undefined);
const other = vs && resolve(vs);

if (!process.env.DISPLAY) {
  console.log('needs a display: run under xvfb-run');
  process.exit(0);
}

const toFirstPaint = async (binary, line) => {
  const run = await runWindow(binary, (seen) => seen.includes(line));
  return { ms: run.ms, rssMiB: run.rssKiB / 1024 };
};

const FIGURES = {
  ms: { label: 'exec to first screen painted', digits: 0 },
  rssMiB: { label: "resident memory of the window's process tree", unit: ' MiB', digits: 0 },
};
const ours = () => toFirstPaint(program, '[App] First screen painted');
const floor = () => toFirstPaint(join(root, 'build/ridgeward-bench-window'), '[bench] painted');

if (!other) {
  await pairedRuns({
    title: 'Cold start to first screen painted, real window vs bare window',
    pairs,
    ours,
    floor,
    figures: FIGURES,
  });
} else {
  // Rounds of three: ours, the other build, the floor.
  const mine = [];
  const theirs = [];
  const base = [];
  for (let i = 0; i < pairs; i += 1) {
    mine.push(await ours());
    theirs.push(await toFirstPaint(other, '[App] First screen painted'));
    base.push(await floor());
  }
  reportPairs({
    title: 'Cold start to first screen painted, real window vs bare window',
    mine,
    base,
    figures: FIGURES,
  });
  reportPairs({ title: `The same, ${other} vs bare window`, mine: theirs, base, figures: FIGURES });
  reportPairs({ title: `The same, real window vs ${other}`, mine, base: theirs, figures: FIGURES });
  console.log(`other program size: ${(statSync(other).size / 1024).toFixed(0)} KiB (${other})`);
}
console.log(`program size: ${(statSync(program).size / 1024).toFixed(0)} KiB (${program})`);
// What the page loads before its first screen: the entry script and the chunks index.html preloads with it.
const html = readFileSync(join(root, 'dist/index.html'), 'utf8');
const firstScripts = [...html.matchAll(/(?:src|href)="(\/assets\/[^"]+\.js)"/g)].map((match) => match[1]);
const kib = (file) => (statSync(join(root, 'dist', file)).size / 1024).toFixed(0);
console.log(
  `first script and its preloads (dist/): ${firstScripts.map((file) => `${file} ${kib(file)} KiB`).join(', ')}`,
);
