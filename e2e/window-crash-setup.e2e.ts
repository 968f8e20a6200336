// The real window under Xvfb, killed (SIGKILL) during the first PIN set-up
// over rows stored before any PIN: right after the set-up reported success,
// while WebKit may not yet have written local storage to disk, and at spread
// moments after the PIN was confirmed. After a restart the window either asks
// for a new PIN over rows still plain, or asks for the PIN, which opens it,
// and every row decrypts to its original value.

import { describe, expect, it } from 'vitest';

import { assetValues, expectedRows, storePlainRows } from './support/storedData';
import { BOUND, line, PIN, SET_UP_DONE, sleep, startWindow, until, windows } from './support/windowCrash';
import { endWindowProcess, setUpPinIn, typePinInto, windowOf } from './support/windowProcess';

const ROWS = 200;
const EXPECTED = expectedRows(ROWS);

type Moment = { afterLine: string } | { afterConfirmMs: number };

describe.skipIf(!process.env.DISPLAY)('the real window killed during the first PIN set-up', () => {
  it.each<[string, Moment]>([
    ['right after the set-up succeeded', { afterLine: SET_UP_DONE }],
    ['at once after the PIN was confirmed', { afterConfirmMs: 0 }],
    ['300 ms after the PIN was confirmed', { afterConfirmMs: 300 }],
    ['800 ms after the PIN was confirmed', { afterConfirmMs: 800 }],
  ])('loses no row and no PIN when killed %s', { timeout: 300_000 }, async (_case, moment) => {
    const home = windows.home('rw-window-crash-');
    const first = startWindow(home);
    await line(first, '[KLV-DIAG] [App] Component mounted, authStatus=needs-setup');
    storePlainRows(home, ROWS);
    const id = await windowOf(first, BOUND.ms);
    await setUpPinIn(first, id, PIN);
    if ('afterLine' in moment) await line(first, moment.afterLine);
    else await sleep(moment.afterConfirmMs);
    // With its WebKit processes, so that none of them writes after the kill.
    await endWindowProcess(first);

    const second = startWindow(home);
    const status = await until(
      'the lock state',
      () => /Setting authStatus to (needs-setup|needs-unlock)/.exec(second.console())?.[1],
      second,
    );
    if ('afterLine' in moment) expect(status).toBe('needs-unlock');
    if (status === 'needs-setup') {
      expect(assetValues(home, false, PIN)).toEqual(EXPECTED);
    } else {
      await typePinInto(second, await windowOf(second, BOUND.ms), PIN, 'PIN');
      await line(second, '[KLV-DIAG] [App] Component mounted, authStatus=authenticated');
      expect(assetValues(home, true, PIN)).toEqual(EXPECTED);
    }
    await endWindowProcess(second);
  });
});
