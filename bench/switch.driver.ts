// The page driver of switch.bench.mjs, run before the program's script in a
// window build around the program's own page. It unlocks, looks at the
// dashboard for the plan's dwell (as a person reads the figures before
// choosing another portfolio), switches to the other portfolio from the
// dashboard, dwells again and switches back. Each switch is timed from the
// click on the switcher's entry to the frame after the other portfolio's
// dashboard was painted and the page stopped changing, with the longest
// time between two frames meanwhile (how long the page could not paint);
// each dwell reports its longest frame gap too, as whatever the program
// does while the user looks must not freeze the page either.
// Writes "[bench] figure <name> <ms>" lines, then "[bench] done", or
// "[bench] failed <reason>".

import {
  readPlan,
  report,
  rest,
  runDriver,
  sleep,
  switcherEntry,
  timed,
  unlock,
  withLongestFrameGap,
} from './pageDriver';

interface Plan {
  pin: string;
  /** The two portfolios in the database. */
  names: string[];
  /** How long the driver looks at a dashboard before the next switch. */
  dwellMs: number;
}

async function dwell(plan: Plan, figure: string): Promise<void> {
  const { longestGapMs } = await withLongestFrameGap(async () => {
    await sleep(plan.dwellMs);
    await rest();
  });
  report(figure, longestGapMs);
}

/** Switches from `current` to the other portfolio; answers the other's name. */
async function switchFrom(plan: Plan, current: string, figure: string): Promise<string> {
  const { other, entry, shown } = await switcherEntry(plan.names, current);
  const { result, longestGapMs } = await withLongestFrameGap(() => timed('the switch', () => entry.click(), shown));
  report(figure, result);
  report(`${figure}-longest-gap`, longestGapMs);
  return other;
}

async function run(): Promise<void> {
  const { plan } = await readPlan<Plan>();
  const { ms, current } = await unlock(plan.pin, plan.names);
  report('unlock', ms);
  await dwell(plan, 'dwell-longest-gap');
  const other = await switchFrom(plan, current, 'switch');
  await dwell(plan, 'dwell-after-switch-longest-gap');
  await switchFrom(plan, other, 'switch-back');
}

runDriver(run);
