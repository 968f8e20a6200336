// The window tests' own helper: a window it ends leaves no process behind,
// so that nothing writes into a home after it was removed, and nothing of an
// earlier case is left on the display for a later one to find.

import { existsSync } from 'node:fs';
import { resolve } from 'node:path';

import { describe, expect, it } from 'vitest';

import { endWindowProcess, groupMembers, pollUntil, windowSet } from './support/windowProcess';

const PROBE_PROGRAM = resolve(__dirname, '../build/ridgeward-window-probe');

describe.skipIf(!process.env.DISPLAY)('ending a window', () => {
  it('waits for its WebKit processes, which outlive a killed window, before it removes the home', async () => {
    const windows = windowSet();
    const home = windows.home('rw-window-end-');
    const app = windows.start(PROBE_PROGRAM, home);
    await pollUntil('the probe to listen', () => (app.console().includes('[probe] listening') ? true : undefined), {
      from: app,
    });
    expect(groupMembers(app.child).length).toBeGreaterThan(1);

    await endWindowProcess(app);
    expect(groupMembers(app.child)).toEqual([]);
    await windows.end();
    expect(existsSync(home)).toBe(false);
  });
});
