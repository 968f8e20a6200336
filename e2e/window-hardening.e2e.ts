// The real window under Xvfb against a page that sends it what a hostile or
// careless page could: every kind of request body, requests for the answer
// headers, a new window, a link and a navigation to another origin, and a
// right click for the web view's context menu.

import { execFile, spawn, type ChildProcess } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { afterEach, describe, expect, it } from 'vitest';

const run = promisify(execFile);
const PROBE_PROGRAM = resolve(__dirname, '../build/ridgeward-window-hardening-probe');
const CLOSE_WINDOW = resolve(__dirname, '../build/close_window');

interface Started {
  child: ChildProcess;
  home: string;
  stderr(): string;
  exited: Promise<number | null>;
}

let app: Started | undefined;

// The desktop's handler of web links in a fresh home: a script that notes each address it is given.
function linkHandler(home: string): string {
  const noted = join(home, 'opened.txt');
  const script = join(home, 'open-link.sh');
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${noted}'\n`, { mode: 0o755 });
  mkdirSync(join(home, '.local', 'share', 'applications'), { recursive: true });
  writeFileSync(
    join(home, '.local', 'share', 'applications', 'rw-open-link.desktop'),
    `[Desktop Entry]\nType=Application\nName=Link noter\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`,
  );
  mkdirSync(join(home, '.config'), { recursive: true });
  writeFileSync(
    join(home, '.config', 'mimeapps.list'),
    '[Default Applications]\nx-scheme-handler/http=rw-open-link.desktop\nx-scheme-handler/https=rw-open-link.desktop\n',
  );
  return noted;
}

function startProbe(): Started {
  const home = mkdtempSync(join(tmpdir(), 'rw-hardening-'));
  linkHandler(home);
  const child = spawn(PROBE_PROGRAM, [], {
    env: {
      ...process.env,
      HOME: home,
      XDG_DATA_HOME: join(home, '.local', 'share'),
      XDG_CONFIG_HOME: join(home, '.config'),
      RIDGEWARD_ECHO_CONSOLE: '1',
      TZ: 'UTC',
      LANG: 'en_US.UTF-8',
    },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  child.stderr!.on('data', (chunk: Buffer) => (errors += chunk.toString()));
  child.stdout!.resume();
  const exited = new Promise<number | null>((done) => child.once('exit', (code, signal) => done(code ?? (signal ? -1 : null))));
  return { child, home, stderr: () => errors, exited };
}

function probeValue(started: Started, name: string): unknown {
  const marker = `[probe] ${name} `;
  const line = started.stderr().split('\n').find((each) => each.includes(marker));
  return line === undefined ? undefined : JSON.parse(line.slice(line.indexOf(marker) + marker.length));
}

// Waits for a condition, failing at once when the window has gone.
async function waitFor<T>(what: string, probe: () => Promise<T | undefined> | T | undefined, ms = 30_000): Promise<T> {
  const deadline = Date.now() + ms;
  for (;;) {
    const value = await probe();
    if (value !== undefined) return value;
    if (app && app.child.exitCode !== null) throw new Error(`the window ended (${app.child.exitCode}) before ${what}`);
    if (app && app.child.signalCode !== null) throw new Error(`the window died of ${app.child.signalCode} before ${what}`);
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((done) => setTimeout(done, 100));
  }
}

const hostLine = (started: Started, text: string) => (started.stderr().includes(`[host] ${text}`) ? true : undefined);

async function findWindow(): Promise<string | undefined> {
  const found = await run('xdotool', ['search', '--onlyvisible', '--name', '^Ridgeward$']).catch(() => undefined);
  for (const id of found?.stdout.split('\n').filter(Boolean) ?? []) {
    const { stdout } = await run('xprop', ['-id', id, 'WM_NAME']);
    if (stdout.includes('"Ridgeward"')) return id;
  }
  return undefined;
}

afterEach(() => {
  if (app && app.child.exitCode === null) app.child.kill('SIGKILL');
  if (app) rmSync(app.home, { recursive: true, force: true });
  app = undefined;
});

describe.skipIf(!process.env.DISPLAY)('the real window against a hostile page', () => {
  it('survives every body kind, sends the same headers as the test host and stays on its own origin', async () => {
    app = startProbe();
    const started = app;
    await waitFor('the probe to finish', () => probeValue(started, 'navigating') ?? probeValue(started, 'failure'));
    expect(probeValue(started, 'failure')).toBeUndefined();

    // Guards against a Blob or form body crashing the window: each is read, or refused with a 4xx.
    const version = [200, '"1.14.0"'];
    for (const kind of ['string', 'arrayBuffer', 'typedArray', 'blob', 'emptyBlob', 'largeBlob']) {
      expect(probeValue(started, `body-${kind}`), kind).toEqual(version);
    }
    // A form with a file cannot be read in the page (the fetch fails); a form of fields is no JSON.
    expect(probeValue(started, 'body-formData')).toEqual(['refused', expect.stringContaining('The command body could not be read')]);
    expect(probeValue(started, 'body-searchParams')).toEqual([400, 'Request body is not valid JSON']);
    expect(probeValue(started, 'body-xhr')).toEqual(version);
    expect(probeValue(started, 'body-worker')).toEqual([400, "Commands are sent with the page's fetch, with a text or bytes body"]);
    expect(probeValue(started, 'body-beacon')).toBe(false);
    // A stream body is read like any other, or refused by the web view or the host, never a crash.
    const [streamed] = probeValue(started, 'body-stream') as [number | string, string];
    const streamAnswered =
      typeof streamed === 'number' ? streamed === 200 || (streamed >= 400 && streamed < 500) : streamed === 'refused by the web view';
    expect(streamAnswered, String(streamed)).toBe(true);

    // Guards against answers whose type the page cannot see, or that another page could frame.
    const guarded = {
      'x-frame-options': 'DENY',
      'content-security-policy': "frame-ancestors 'none'",
      'x-content-type-options': 'nosniff',
    };
    expect(probeValue(started, 'headers-command')).toEqual({ 'content-type': 'application/json', ...guarded });
    expect(probeValue(started, 'headers-refusal')).toEqual({ 'content-type': 'text/plain; charset=utf-8', ...guarded });
    expect(probeValue(started, 'headers-page')).toEqual({ 'content-type': 'text/html; charset=utf-8', ...guarded });

    // Guards against the page taking the window to another origin or opening windows.
    expect(probeValue(started, 'window-open')).toBe(true);
    await waitFor('the link to go to the link opener', () =>
      existsSync(join(started.home, 'opened.txt')) && readFileSync(join(started.home, 'opened.txt'), 'utf8').includes('http://127.0.0.1:45678/clicked')
        ? true
        : undefined,
    );
    await waitFor('the navigation to be refused', () => hostLine(started, 'navigation refused http://127.0.0.1:45678/navigated'));

    // Guards against a context menu that navigates (Back, Forward, Reload).
    const id = await waitFor('window "Ridgeward"', findWindow);
    await run('xdotool', ['mousemove', '--window', id, '600', '400', 'click', '3']);
    const menu = await waitFor('the context menu', () => {
      const line = started.stderr().split('\n').find((each) => each.startsWith('[host] context menu '));
      return line === undefined ? undefined : JSON.parse(line.slice('[host] context menu '.length));
    });
    expect(menu).toEqual([]);

    await run('xdotool', ['key', 'Escape']);
    await run(CLOSE_WINDOW, [id]);
    expect(await started.exited).toBe(0);
  });
});
