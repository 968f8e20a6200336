// The real window under Xvfb (scripts/test.sh runs the end-to-end tests in
// xvfb-run): a fresh HOME, window "Ridgeward" at 1200 x 800 with its minimum
// of 900 x 600, the page's start-up lines, the Help menu's accelerator, a
// normal close with exit code 0; and exit code 101 without a display.

import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { afterEach, describe, expect, it } from 'vitest';

import {
  groupMembers,
  pollUntil,
  windowOf,
  windowProcessEnded,
  windowSet,
  xdotoolOver,
  type WindowProcess,
} from './support/windowProcess';

const run = promisify(execFile);
const WINDOW_PROGRAM = resolve(__dirname, '../build/ridgeward');
const PROBE_PROGRAM = resolve(__dirname, '../build/ridgeward-window-probe');
const CLOSE_WINDOW = resolve(__dirname, '../build/close_window');
const DRAG_SOURCE = resolve(__dirname, '../build/drag_source');

const windows = windowSet();

// The probe page's findings: console lines "[probe] <name> <JSON value>".
function probeValues(app: WindowProcess, name: string): unknown[] {
  const marker = `[probe] ${name} `;
  return app
    .console()
    .split('\n')
    .filter((line) => line.includes(marker))
    .map((line) => JSON.parse(line.slice(line.indexOf(marker) + marker.length)));
}

function probeValue(app: WindowProcess, name: string): unknown {
  return probeValues(app, name)[0];
}

function probeEvent(app: WindowProcess, event: string): unknown {
  return probeValues(app, 'event').find((value) => Array.isArray(value) && value[1] === event);
}

afterEach(() => windows.end());

describe.skipIf(!process.env.DISPLAY)('the real window', () => {
  it('opens at its size, runs the page, fires the Help accelerator and closes with 0', async () => {
    const app = windows.start(WINDOW_PROGRAM, windows.home('rw-window-'));
    await pollUntil(
      'the page to render',
      () => (app.console().includes('[KLV-DIAG] render() called successfully') ? true : undefined),
      {
        from: app,
      },
    );
    const id = await windowOf(app);

    // Guards against a crash writing the key or plain texts to disk: neither
    // the window nor a web process it started may leave a core file.
    const members = groupMembers(app.child);
    expect(members.length).toBeGreaterThan(1);
    for (const pid of members) {
      let limits: string;
      try {
        limits = readFileSync(`/proc/${pid}/limits`, 'utf8');
      } catch {
        continue; // ended meanwhile
      }
      expect(limits, `process ${pid}`).toMatch(/^Max core file size\s+0\s+0\s+bytes/m);
    }

    const { stdout: geometry } = await run('xdotool', ['getwindowgeometry', '--shell', id]);
    expect(geometry).toContain('WIDTH=1200');
    expect(geometry).toContain('HEIGHT=800');
    const { stdout: hints } = await run('xprop', ['-id', id, 'WM_NORMAL_HINTS']);
    expect(hints).toContain('program specified minimum size: 900 by 600');

    await xdotoolOver(id, 'key', 'ctrl+shift+slash');
    await pollUntil(
      'the menu choice',
      () => (app.console().includes('[host] menu choice user-guide') ? true : undefined),
      { from: app },
    );

    await run(CLOSE_WINDOW, [id]);
    expect(await app.exited).toBe(0);
  });

  it('carries commands, bytes both ways and events for a page, and keeps its local storage', async () => {
    const home = windows.home('rw-window-');
    const first = windows.start(PROBE_PROGRAM, home);
    const waitFor = <T>(what: string, probe: () => T | undefined) => pollUntil(what, probe, { from: first });
    await waitFor('the probe to listen', () => probeValue(first, 'listening') ?? probeValue(first, 'failure'));
    expect(probeValue(first, 'failure')).toBeUndefined();
    expect(probeValue(first, 'secure')).toBe(true);
    expect(probeValue(first, 'os')).toBe('linux');
    expect(probeValue(first, 'stored')).toBeNull();
    expect(probeValue(first, 'version')).toEqual(['ok', '1.14.0']);
    expect(probeValue(first, 'refused')).toEqual(['refused', expect.stringContaining('plugin:nope|x')]);
    expect(probeValue(first, 'write')).toBe('ok');
    expect(probeValue(first, 'read')).toBe(true);
    expect(probeValue(first, 'readLimit')).toEqual([
      'refused',
      'Could not read the file: it is larger than the limit of 1000 bytes',
    ]);
    const carried = ['ok', 'ok', true];
    expect(probeValue(first, 'identical')).toEqual({ everyByte: carried, empty: carried, large: carried });
    const refused = [404, 'No answer is held under this ticket: it is unknown, read already or lapsed'];
    expect(probeValue(first, 'tickets')).toEqual({ first: [200, 256], again: refused, unknown: refused });
    expect(probeValue(first, 'listening')).toBe(7);

    // The accelerator reaches the page's listener as "menu-event".
    const id = await windowOf(first);
    await xdotoolOver(id, 'key', 'ctrl+shift+slash');
    expect(await waitFor('the menu event', () => probeEvent(first, 'menu-event'))).toEqual([
      7,
      'menu-event',
      'user-guide',
    ]);
    // The menu event also sets a statement without end running; the close below ends it.
    expect(await waitFor('the endless statement', () => probeValue(first, 'endless'))).toBe('ok');
    await run('xdotool', ['windowfocus', '--sync', id]);
    await waitFor('the focus event', () =>
      probeValues(first, 'event').some((value) => JSON.stringify(value) === '[8,"window-focus",true]')
        ? true
        : undefined,
    );

    // A file dragged from another program: enter, over, then the drop with
    // its path, which the page may then read although it lies outside the
    // file scope; the web view does not open the file itself.
    const outside = mkdtempSync(join(tmpdir(), 'rw-dropped-'));
    const file = join(outside, 'backup.rwpx');
    writeFileSync(file, 'PK-dropped');
    await run('xdotool', ['windowmove', id, '300', '200', 'windowraise', id]);
    const source = spawn(DRAG_SOURCE, [file], { stdio: 'ignore' });
    try {
      const sourceId = await pollUntil(
        'the drag source',
        async () => {
          const found = await run('xdotool', [
            'search',
            '--all',
            '--pid',
            String(source.pid),
            '--onlyvisible',
            '--name',
            '^drag source$',
          ]).catch(() => undefined);
          return found?.stdout.split('\n')[0] || undefined;
        },
        { from: first },
      );
      await run('xdotool', ['windowraise', sourceId, 'mousemove', '--window', sourceId, '50', '50', 'mousedown', '1']);
      for (const x of [60, 90, 150, 300, 500, 700])
        await run('xdotool', ['mousemove', String(x), '400', 'sleep', '0.1']);
      await run('xdotool', ['mouseup', '1']);
      const dropped = await waitFor('the dropped file', () => probeValue(first, 'dropped'));
      expect(dropped).toEqual(['ok', 'PK-dropped']);
    } finally {
      source.kill();
      rmSync(outside, { recursive: true, force: true });
    }
    const kinds = probeValues(first, 'event')
      .filter((value): value is [number, string, { kind: string }] => Array.isArray(value) && value[1] === 'file-drop')
      .map((value) => value[2].kind);
    expect(kinds[0]).toBe('enter');
    expect(kinds).toContain('over');
    expect(kinds.at(-1)).toBe('drop');
    expect(probeValues(first, 'event')).toContainEqual([
      9,
      'file-drop',
      { kind: 'drop', paths: [file], position: { x: 400, y: expect.any(Number) } },
    ]);

    // Closing stops the running statement instead of waiting for it for good.
    await run(CLOSE_WINDOW, [id]);
    expect(await first.exited).toBe(0);

    // A value written just before the close is there at the next start, once
    // the WebKit processes of the first have ended as after a user's close.
    await windowProcessEnded(first);
    const second = windows.start(PROBE_PROGRAM, home);
    expect(await pollUntil('the stored value', () => probeValue(second, 'stored'), { from: second })).toBe('kept');
  });
});

describe('without a display', () => {
  it('exits 101 with "Failed to setup app: "', async () => {
    const app = windows.start(WINDOW_PROGRAM, windows.home('rw-window-'), {
      DISPLAY: undefined,
      WAYLAND_DISPLAY: undefined,
    });
    expect(await app.exited).toBe(101);
    expect(app.console()).toMatch(/^Failed to setup app: /m);
  });
});
