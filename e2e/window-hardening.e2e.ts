// The real window under Xvfb against a page that sends it what a hostile or
// careless page could: injected script, every kind of request body, Blob
// bodies with a hand-set marker from workers and frames, page code that
// replaces what the window's page script calls, requests for the answer
// headers, a new window, a link and a navigation to another origin, and a
// right click for the web view's context menu.

import { execFile } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';

import { afterEach, describe, expect, it } from 'vitest';

import { pollUntil, windowOf, windowSet, type WindowProcess } from './support/windowProcess';

const run = promisify(execFile);
const PROBE_PROGRAM = resolve(__dirname, '../build/ridgeward-window-hardening-probe');
const CLOSE_WINDOW = resolve(__dirname, '../build/close_window');

const windows = windowSet();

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

function startProbe(): WindowProcess {
  const home = windows.home('rw-hardening-');
  linkHandler(home);
  return windows.start(PROBE_PROGRAM, home, { XDG_CONFIG_HOME: join(home, '.config'), LANG: 'en_US.UTF-8' });
}

function probeValue(started: WindowProcess, name: string): unknown {
  const marker = `[probe] ${name} `;
  const line = started.console().split('\n').find((each) => each.includes(marker));
  return line === undefined ? undefined : JSON.parse(line.slice(line.indexOf(marker) + marker.length));
}

// A refusal (4xx) or a context the page may not make at all.
function refusedOrBlocked(value: unknown): boolean {
  if (!Array.isArray(value)) return false;
  const [first] = value as unknown[];
  return first === 'blocked' || (typeof first === 'number' && first >= 400 && first < 500);
}

// The policy of a page that declares no other origin to fetch from.
const POLICY =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; connect-src 'self'; " +
  "object-src 'none'; base-uri 'none'; form-action 'none'; frame-src 'none'; child-src 'none'; worker-src 'self'; " +
  "frame-ancestors 'none'";

const hostLine = (started: WindowProcess, text: string) => (started.console().includes(`[host] ${text}`) ? true : undefined);

afterEach(() => windows.end());

describe.skipIf(!process.env.DISPLAY)('the real window against a hostile page', () => {
  it('refuses injected script, survives every body kind, sends the same headers as the test host and stays on its own origin', async () => {
    const started = startProbe();
    const waitFor = <T>(what: string, probe: () => Promise<T | undefined> | T | undefined) =>
      pollUntil(what, probe, { ms: 30_000, from: started });
    await waitFor('the probe to finish', () => probeValue(started, 'navigating') ?? probeValue(started, 'failure'));
    expect(probeValue(started, 'failure')).toBeUndefined();

    // Guards against markup that reached the page running as script.
    expect(probeValue(started, 'inline-script')).toBe(false);
    expect(probeValue(started, 'eval')).toBe('EvalError');
    expect(probeValue(started, 'function')).toBe('EvalError');

    // Guards against a Blob or form body crashing the window: each is read, or refused with a 4xx.
    const version = [200, '"1.14.0"'];
    for (const kind of ['string', 'arrayBuffer', 'typedArray', 'blob', 'emptyBlob', 'largeBlob']) {
      expect(probeValue(started, `body-${kind}`), kind).toEqual(version);
    }
    // A form with a file cannot be read in the page (the fetch fails); a form of fields is no JSON.
    expect(probeValue(started, 'body-formData')).toEqual(['refused', expect.stringContaining('The command body could not be read')]);
    expect(probeValue(started, 'body-searchParams')).toEqual([400, 'Request body is not valid JSON']);
    expect(probeValue(started, 'body-xhr')).toEqual(version);
    expect(probeValue(started, 'body-beacon')).toBe(false);
    // A stream body is read like any other, or refused by the web view or the host, never a crash.
    const [streamed] = probeValue(started, 'body-stream') as [number | string, string];
    const streamAnswered =
      typeof streamed === 'number' ? streamed === 200 || (streamed >= 400 && streamed < 500) : streamed === 'refused by the web view';
    expect(streamAnswered, String(streamed)).toBe(true);

    // Guards against a Blob with a hand-set marker crashing the window from
    // code the page script does not reach: each is refused unread, or cannot run.
    for (const source of ['marked-dedicated-worker', 'marked-shared-worker']) {
      const value = probeValue(started, source);
      expect(refusedOrBlocked(value), `${source}: ${JSON.stringify(value)}`).toBe(true);
    }
    for (const source of ['marked-about-blank-frame', 'marked-srcdoc-frame', 'marked-blob-frame']) {
      const [viaFetch, viaXhr] = probeValue(started, source) as [unknown, unknown];
      expect(refusedOrBlocked(viaFetch), `${source} fetch: ${JSON.stringify(viaFetch)}`).toBe(true);
      expect(refusedOrBlocked(viaXhr), `${source} XHR: ${JSON.stringify(viaXhr)}`).toBe(true);
    }
    // Guards against page code learning the window's marker by replacing what the page script calls.
    const hooks = probeValue(started, 'hooks') as { hooked: unknown[]; candidates: number; tried: unknown[] };
    expect(hooks.hooked).toEqual([version, version, version]);
    expect(hooks.tried.every(refusedOrBlocked), JSON.stringify(hooks)).toBe(true);

    // Guards against answers whose type the page cannot see, that another page could frame, or
    // that would run script other than the page's own files.
    const guarded = {
      'x-frame-options': 'DENY',
      'content-security-policy': POLICY,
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
    const id = await windowOf(started);
    await run('xdotool', ['windowraise', id, 'mousemove', '--window', id, '600', '400', 'click', '3']);
    const menu = await waitFor('the context menu', () => {
      const line = started.console().split('\n').find((each) => each.startsWith('[host] context menu '));
      return line === undefined ? undefined : JSON.parse(line.slice('[host] context menu '.length));
    });
    expect(menu).toEqual([]);

    await run('xdotool', ['key', 'Escape']);
    await run(CLOSE_WINDOW, [id]);
    expect(await started.exited).toBe(0);
  });
});
