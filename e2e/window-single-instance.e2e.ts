// One running copy of the real window per data folder, under Xvfb: a second
// start brings the running window to the front over the desktop session bus
// and ends, also when it reaches the folder by another path; without a bus it
// says so and ends; the first copy keeps its PIN and its rows. Two copies
// started at the same moment leave exactly one.

import { spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { mkdirSync, symlinkSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { join, resolve } from 'node:path';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { assetValues, dataFolder, expectedRows, lockValue, pinsOfDatabase, storePlainRows } from './support/storedData';
import { pollUntil, setUpPinIn, windowOf, windowSet, type WindowProcess } from './support/windowProcess';

const WINDOW_PROGRAM = resolve(__dirname, '../build/ridgeward');
const PIN = '2580';
const ROWS = 20;
const BOUND = { ms: 90_000 };
const RUNNING = 'Ridgeward is already running with the data folder';

const windows = windowSet();

const line = (app: WindowProcess, text: string) =>
  pollUntil(`"${text}"`, () => (app.console().includes(text) ? true : undefined), { ...BOUND, from: app });
const ended = (app: WindowProcess) => pollUntil('the start to end', () => app.child.exitCode ?? undefined, BOUND);

/** A private session bus for this file's windows. */
let bus: ChildProcess | undefined;
let busAddress = '';

beforeAll(async () => {
  bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const lines = createInterface({ input: bus.stdout! });
  busAddress = await new Promise<string>((done) => lines.once('line', done));
});

afterAll(async () => {
  await windows.end();
  bus?.kill();
});

describe.skipIf(!process.env.DISPLAY)('one running window per data folder', () => {
  // Guards against a second copy's PIN set-up replacing the first one's key (its rows then unreadable).
  it('brings the running window to the front on a second start and ends it; the first keeps its PIN and rows', async () => {
    const home = windows.home('rw-window-single-');
    const onBus = { DBUS_SESSION_BUS_ADDRESS: busAddress };
    const first = windows.start(WINDOW_PROGRAM, home, onBus);
    await line(first, '[KLV-DIAG] [App] Component mounted, authStatus=needs-setup');
    storePlainRows(home, ROWS);
    const id = await windowOf(first, BOUND.ms);
    await setUpPinIn(first, id, PIN);
    await line(first, '[KLV-DIAG] [App] Component mounted, authStatus=authenticated');
    const check = lockValue(home, 'ridgeward_pin_hash');

    const second = windows.start(WINDOW_PROGRAM, home, onBus);
    expect(await ended(second)).toBe(0);
    expect(second.console()).toContain(`${RUNNING} ${dataFolder(home)}; its window was brought to the front.`);
    await line(first, '[host] window presented');

    const withoutBus = windows.start(WINDOW_PROGRAM, home, { DBUS_SESSION_BUS_ADDRESS: undefined });
    expect(await ended(withoutBus)).toBe(0);
    expect(withoutBus.console()).toContain(`${RUNNING} ${dataFolder(home)};`);
    expect(withoutBus.console()).not.toContain('[KLV-DIAG]');

    expect(first.child.exitCode).toBeNull();
    expect(lockValue(home, 'ridgeward_pin_hash')).toBe(check);
    expect(pinsOfDatabase(home, [PIN])).toEqual([PIN]);
    expect(assetValues(home, true, PIN)).toEqual(expectedRows(ROWS));
  });

  // Guards against a second start through another path to the folder being refused without raising the first window.
  it.for([
    {
      path: 'a symlinked home',
      reach: (home: string) => {
        const link = join(home, 'via-link');
        symlinkSync(home, link);
        return {
          env: { HOME: link, XDG_DATA_HOME: join(link, '.local', 'share') },
          folder: dataFolder(link),
          undo: () => undefined,
        };
      },
    },
    {
      path: 'a bind mount of the data folder',
      reach: (home: string) => {
        const share = join(home, 'elsewhere', 'share');
        const mounted = join(share, 'com.kelvane.ridgeward');
        mkdirSync(mounted, { recursive: true });
        const bound = spawnSync('mount', ['--bind', dataFolder(home), mounted]).status === 0;
        return bound
          ? { env: { XDG_DATA_HOME: share }, folder: mounted, undo: () => spawnSync('umount', [mounted]) }
          : undefined;
      },
    },
  ])(
    'brings the running window to the front when the second start reaches its folder through $path',
    async ({ reach }, context) => {
      const home = windows.home('rw-window-other-path-');
      const onBus = { DBUS_SESSION_BUS_ADDRESS: busAddress };
      const first = windows.start(WINDOW_PROGRAM, home, onBus);
      await line(first, '[KLV-DIAG] [App] Component mounted, authStatus=needs-setup');
      const other = reach(home);
      // A bind mount needs the right to mount.
      if (!other) return context.skip();
      try {
        const second = windows.start(WINDOW_PROGRAM, home, { ...onBus, ...other.env });
        expect(await ended(second)).toBe(0);
        expect(second.console()).toContain(`${RUNNING} ${other.folder}; its window was brought to the front.`);
        await line(first, '[host] window presented');
        expect(first.child.exitCode).toBeNull();
      } finally {
        other.undo();
      }
    },
  );

  // Guards against the later of two starts in the same second ending on "database is locked".
  it('leaves exactly one of two copies started at the same moment, and that one starts cleanly', async () => {
    const home = windows.home('rw-window-twin-');
    const twins = [windows.start(WINDOW_PROGRAM, home), windows.start(WINDOW_PROGRAM, home)];
    const loser = await pollUntil(
      'one of the two to end',
      () => twins.find((app) => app.child.exitCode !== null),
      BOUND,
    );
    const winner = twins.find((app) => app !== loser)!;
    expect(loser.child.exitCode).toBe(0);
    expect(loser.console()).toContain(`${RUNNING} ${dataFolder(home)};`);
    await line(winner, '[KLV-DIAG] [App] Setting authStatus to needs-setup');
    expect(winner.console()).not.toContain('[App] FATAL');
    expect(winner.child.exitCode).toBeNull();
  });
});
