// Unlock of a large portfolio in the real window (build/ridgeward under
// Xvfb): from the PIN entered (the unlock screen writes "[PinEntryScreen]
// Verifying PIN" when the last digit starts the verification) to the
// dashboard painted with the portfolio's figures ("[Dashboard] Overview
// painted", in the frame after it was drawn), at 100, 2,000 and 20,000
// encrypted items. The floor is the same unlock of a portfolio without
// items: the key derivation, the lock checks, loading the application's code
// and drawing it, all that does not grow with the items. Interleaved pairs.
//
// Then the memory of the window's process tree after unlocking 2,000 items,
// resident and private dirty, against the bare window
// (build/ridgeward-bench-window) at its first painted frame.
//
// Each database is made once per run (bench/windowHomes.mjs), and every
// timed run starts on a fresh copy of it. The PIN is typed at five keys a
// second, as a person types it. Prints figures, asserts nothing.
//
// With --vs another build of the window (e.g. a copy made before a change)
// is the other side of every pair instead: the same unlock on the same
// database, and its memory. --program runs another build on both sides
// (its figures against its own empty unlock).
//
//   xvfb-run -a -s '-screen 0 1600x1000x24' node bench/unlock.bench.mjs [--pairs N] [--items 100,2000,20000] [--vs build/ridgeward-before] [--program build/ridgeward]

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { runnerImport } from 'vite';

import { numberOption, root, textOption } from './benchHost.mjs';
import { pairedRuns } from './paired.mjs';
import { homeCopy, preparedHome } from './windowHomes.mjs';
import { runWindow } from './windowRun.mjs';

const pairs = Math.max(5, numberOption('pairs', 5));
const sizes = textOption('items', '100,2000,20000').split(',').map(Number);
const MEMORY_ITEMS = 2000;
const PIN = '258013';
const program = resolve(textOption('program', join(root, 'build/ridgeward')));
const versus = textOption('vs', undefined);
const otherProgram = versus && resolve(versus);
const bareWindow = join(root, 'build/ridgeward-bench-window');

if (!process.env.DISPLAY) {
  console.log('needs a display: run under xvfb-run');
  process.exit(0);
}

const { module: windowProcess } = await runnerImport(join(root, 'e2e/support/windowProcess.ts'));
const scratch = mkdtempSync(join(tmpdir(), 'rw-bench-unlock-'));

/** One start of `binary` on a copy of `template`: types the PIN once the unlock screen is drawn. */
async function unlockOnce(template, binary = program) {
  const { home, remove } = homeCopy(scratch, template);
  let verifyingAt;
  let typing;
  try {
    const run = await runWindow(binary, (line) => line.includes('[Dashboard] Overview painted'), {
      home,
      onLine(line, child, ms) {
        if (line.includes('[App] First screen painted')) typing = typePin(child);
        if (line.includes('[PinEntryScreen] Verifying PIN')) verifyingAt = ms;
      },
    });
    await typing;
    if (verifyingAt === undefined) throw new Error('the dashboard was painted without a PIN verification');
    return { ms: run.ms - verifyingAt, rssMiB: run.rssKiB / 1024, privateDirtyMiB: run.privateDirtyKiB / 1024 };
  } finally {
    remove();
  }
}

/** Types the PIN into the window; a failure ends the window, so the run fails instead of waiting. */
function typePin(child) {
  const { windowOf, xdotoolOver } = windowProcess;
  return (async () => {
    const id = await windowOf({ child });
    await xdotoolOver(id, 'type', '--delay', '200', PIN);
  })().catch((failure) => {
    console.error(`typing the PIN failed: ${failure}`);
    child.kill('SIGTERM');
  });
}

async function bareWindowPainted() {
  const run = await runWindow(bareWindow, (line) => line.includes('[bench] painted'));
  return { rssMiB: run.rssKiB / 1024, privateDirtyMiB: run.privateDirtyKiB / 1024 };
}

const MEMORY_FIGURES = {
  rssMiB: { label: "resident memory of the window's process tree", unit: ' MiB', digits: 0 },
  privateDirtyMiB: { label: 'private dirty memory of the tree', unit: ' MiB', digits: 0 },
};

try {
  const empty = versus ? undefined : await preparedHome(scratch, { pin: PIN, items: 0 });
  const homes = new Map();
  for (const items of new Set([...sizes, MEMORY_ITEMS]))
    homes.set(items, await preparedHome(scratch, { pin: PIN, items }));
  for (const items of sizes) {
    const { ours, floor } = await pairedRuns({
      title: `Unlock to dashboard painted, ${items} encrypted items vs ${versus ?? 'no items'}, real window`,
      pairs,
      ours: () => unlockOnce(homes.get(items)),
      floor: () => (versus ? unlockOnce(homes.get(items), otherProgram) : unlockOnce(empty)),
      figures: { ms: { label: 'PIN entered to dashboard painted', digits: 0 } },
    });
    if (versus) continue;
    const perItem = ours.map((run, i) => (run.ms - floor[i].ms) / items).sort((a, b) => a - b);
    console.log(`  growth: ${perItem[perItem.length >> 1].toFixed(3)} ms per item (median of the pairs)`);
  }
  await pairedRuns({
    title: `Memory after unlocking ${MEMORY_ITEMS} items (dashboard painted) vs ${versus ?? 'bare window (first frame)'}`,
    pairs,
    ours: () => unlockOnce(homes.get(MEMORY_ITEMS)),
    floor: () => (versus ? unlockOnce(homes.get(MEMORY_ITEMS), otherProgram) : bareWindowPainted()),
    figures: MEMORY_FIGURES,
  });
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
