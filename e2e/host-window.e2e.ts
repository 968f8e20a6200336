// The real window under Xvfb (scripts/test.sh runs the end-to-end tests in
// xvfb-run): a fresh HOME, window "Ridgeward" at 1200 x 800 with its minimum
// of 900 x 600, the page's start-up lines, the Help menu's accelerator, a
// normal close with exit code 0; and exit code 101 without a display.

import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { afterEach, describe, expect, it } from 'vitest';

const run = promisify(execFile);
const WINDOW_PROGRAM = resolve(__dirname, '../build/ridgeward');
const PROBE_PROGRAM = resolve(__dirname, '../build/ridgeward-window-probe');
const CLOSE_WINDOW = resolve(__dirname, '../build/close_window');
const DRAG_SOURCE = resolve(__dirname, '../build/drag_source');

interface Started {
  child: ChildProcess;
  home: string;
  stderr(): string;
  exited: Promise<number | null>;
}

const started: Started[] = [];

function startWindow(env: NodeJS.ProcessEnv, program = WINDOW_PROGRAM, reuseHome?: string): Started {
  const home = reuseHome ?? mkdtempSync(join(tmpdir(), 'rw-window-'));
  const child = spawn(program, [], {
    env: { ...env, HOME: home, XDG_DATA_HOME: join(home, '.local', 'share'), TZ: 'UTC', LANG: 'C.UTF-8' },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  child.stderr!.on('data', (chunk: Buffer) => (errors += chunk.toString()));
  child.stdout!.resume();
  const exited = new Promise<number | null>((done) => child.once('exit', (code) => done(code)));
  const entry = { child, home, stderr: () => errors, exited };
  if (!reuseHome) started.push(entry);
  return entry;
}

// The probe page's findings: console lines "[probe] <name> <JSON value>".
function probeValues(app: Started, name: string): unknown[] {
  const marker = `[probe] ${name} `;
  return app
    .stderr()
    .split('\n')
    .filter((line) => line.includes(marker))
    .map((line) => JSON.parse(line.slice(line.indexOf(marker) + marker.length)));
}

function probeValue(app: Started, name: string): unknown {
  return probeValues(app, name)[0];
}

function probeEvent(app: Started, event: string): unknown {
  return probeValues(app, 'event').find((value) => Array.isArray(value) && value[1] === event);
}

async function waitFor<T>(what: string, probe: () => Promise<T | undefined> | T | undefined, ms = 60_000): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

/**
 * The mapped window "Ridgeward" of that process: a window of an earlier start
 * may still be mapped for a moment, and one that goes away between the search
 * and the check is simply not it.
 */
async function findWindow(pid: number | undefined): Promise<string | undefined> {
  const found = await run('xdotool', ['search', '--all', '--pid', String(pid), '--onlyvisible', '--name', '^Ridgeward$']).catch(
    () => undefined,
  );
  // Case-sensitive check on top of xdotool's case-blind search: GTK's hidden
  // leader window is called "ridgeward".
  for (const id of found?.stdout.split('\n').filter(Boolean) ?? []) {
    const name = await run('xprop', ['-id', id, 'WM_NAME']).catch(() => undefined);
    if (name?.stdout.includes('"Ridgeward"')) return id;
  }
  return undefined;
}

afterEach(() => {
  for (const entry of started.splice(0)) {
    if (entry.child.exitCode === null) entry.child.kill('SIGKILL');
    rmSync(entry.home, { recursive: true, force: true });
  }
});

describe.skipIf(!process.env.DISPLAY)('the real window', () => {
  it('opens at its size, runs the page, fires the Help accelerator and closes with 0', async () => {
    const app = startWindow({ ...process.env, RIDGEWARD_ECHO_CONSOLE: '1' });
    await waitFor('the page to render', () =>
      app.stderr().includes('[KLV-DIAG] render() called successfully') ? true : undefined,
    );
    const id = await waitFor('window "Ridgeward"', () => findWindow(app.child.pid));

    const { stdout: geometry } = await run('xdotool', ['getwindowgeometry', '--shell', id]);
    expect(geometry).toContain('WIDTH=1200');
    expect(geometry).toContain('HEIGHT=800');
    const { stdout: hints } = await run('xprop', ['-id', id, 'WM_NORMAL_HINTS']);
    expect(hints).toContain('program specified minimum size: 900 by 600');

    // Xvfb has no window manager: the keys go to the window under the pointer.
    await run('xdotool', ['mousemove', '--window', id, '600', '400']);
    await run('xdotool', ['key', 'ctrl+shift+slash']);
    await waitFor('the menu choice', () => (app.stderr().includes('[host] menu choice user-guide') ? true : undefined));

    await run(CLOSE_WINDOW, [id]);
    expect(await app.exited).toBe(0);
  });

  it('carries commands, byte bodies and events for a page, and keeps its local storage', async () => {
    const first = startWindow({ ...process.env, RIDGEWARD_ECHO_CONSOLE: '1' }, PROBE_PROGRAM);
    await waitFor('the probe to listen', () => probeValue(first, 'listening') ?? probeValue(first, 'failure'));
    expect(probeValue(first, 'failure')).toBeUndefined();
    expect(probeValue(first, 'secure')).toBe(true);
    expect(probeValue(first, 'os')).toBe('linux');
    expect(probeValue(first, 'stored')).toBeNull();
    expect(probeValue(first, 'version')).toEqual([200, '1.14.0']);
    expect(probeValue(first, 'refused')).toEqual([403, expect.stringContaining('plugin:nope|x')]);
    expect(probeValue(first, 'write')).toBe(200);
    expect(probeValue(first, 'read')).toBe(true);
    expect(probeValue(first, 'listening')).toBe(7);

    // The accelerator reaches the page's listener as "menu-event".
    const id = await waitFor('window "Ridgeward"', () => findWindow(first.child.pid));
    await run('xdotool', ['mousemove', '--window', id, '600', '400']);
    await run('xdotool', ['key', 'ctrl+shift+slash']);
    expect(await waitFor('the menu event', () => probeEvent(first, 'menu-event'))).toEqual([7, 'menu-event', 'user-guide']);
    await run('xdotool', ['windowfocus', '--sync', id]);
    await waitFor('the focus event', () =>
      probeValues(first, 'event').some((value) => JSON.stringify(value) === '[8,"window-focus",true]') ? true : undefined,
    );

    // A file dragged from another program: enter, over, then the drop with
    // its path, which the page may then read although it lies outside the
    // file scope; the web view does not open the file itself.
    const outside = mkdtempSync(join(tmpdir(), 'rw-dropped-'));
    const file = join(outside, 'backup.rwpx');
    writeFileSync(file, 'PK-dropped');
    await run('xdotool', ['windowmove', id, '300', '200']);
    const source = spawn(DRAG_SOURCE, [file], { stdio: 'ignore' });
    try {
      await waitFor('the drag source', async () => {
        const found = await run('xdotool', ['search', '--all', '--pid', String(source.pid), '--onlyvisible', '--name', '^drag source$']).catch(() => undefined);
        return found?.stdout.trim() ? true : undefined;
      });
      await run('xdotool', ['mousemove', '50', '50', 'mousedown', '1']);
      for (const x of [60, 90, 150, 300, 500, 700]) await run('xdotool', ['mousemove', String(x), '400', 'sleep', '0.1']);
      await run('xdotool', ['mouseup', '1']);
      const dropped = await waitFor('the dropped file', () => probeValue(first, 'dropped'));
      expect(dropped).toEqual([200, 'PK-dropped']);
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
    expect(probeValues(first, 'event')).toContainEqual([9, 'file-drop', { kind: 'drop', paths: [file], position: { x: 400, y: expect.any(Number) } }]);

    await run(CLOSE_WINDOW, [id]);
    expect(await first.exited).toBe(0);

    // A value written just before the close is there at the next start.
    const second = startWindow({ ...process.env, RIDGEWARD_ECHO_CONSOLE: '1' }, PROBE_PROGRAM, first.home);
    started.push(second);
    expect(await waitFor('the stored value', () => probeValue(second, 'stored'))).toBe('kept');
  });
});

describe('without a display', () => {
  it('exits 101 with "Failed to setup app: "', async () => {
    const env = { ...process.env };
    delete env.DISPLAY;
    delete env.WAYLAND_DISPLAY;
    const app = startWindow(env);
    expect(await app.exited).toBe(101);
    expect(app.stderr()).toMatch(/^Failed to setup app: /m);
  });
});
