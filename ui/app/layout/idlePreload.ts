// Loads the pages' code ahead of their first display, one page at a time and
// each only when the page is idle, so that a click on any page finds its code
// in and spends its time drawing. A page's first load also compiles its
// code, which held the main thread for about 100 ms (the settings page) when
// it happened on the click.

import { whenIdle } from '../../shared/whenIdle';

type Idle = (run: () => void) => void;

/** Idle time, or two seconds at the latest: the pages' code must be in before long. */
const soonIdle: Idle = (run) => whenIdle(run, 2000);

/**
 * Runs each load in turn, the next one only once the previous one settled
 * and the page is idle again. Answers when the last one has settled; a load
 * that fails is left to the page's own display, which shows the failure.
 */
export async function preloadInTurn(loads: readonly (() => Promise<void>)[], idle: Idle = soonIdle): Promise<void> {
  for (const load of loads) {
    await new Promise<void>((resolve) => idle(resolve));
    await load();
  }
}
