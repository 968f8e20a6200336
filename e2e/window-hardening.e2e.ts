// The real window under Xvfb against a page that sends it what a hostile or
// careless page could: injected script, every kind of request body from the
// main frame, frames and workers, page code that hooks what a page script
// would call, every kind of message to the command channel, requests for the
// answer headers, a new window, a link and a navigation to another origin,
// and a right click for the web view's context menu.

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
  const line = started
    .console()
    .split('\n')
    .find((each) => each.includes(marker));
  return line === undefined ? undefined : JSON.parse(line.slice(line.indexOf(marker) + marker.length));
}

// A body refused unread (405), a refused message, no channel there, or a context the page may not make at all.
function refusedOrUnread(value: unknown): boolean {
  if (!Array.isArray(value)) return false;
  const [first] = value as unknown[];
  return first === 'blocked' || first === 'refused' || first === 'no channel' || first === 405;
}

// The policy of a page that declares no other origin to fetch from.
const POLICY =
  "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline'; connect-src 'self'; " +
  "object-src 'none'; base-uri 'none'; form-action 'none'; frame-src 'none'; child-src 'none'; worker-src 'self'; " +
  "frame-ancestors 'none'";

const hostLine = (started: WindowProcess, text: string) =>
  started.console().includes(`[host] ${text}`) ? true : undefined;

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

    // Guards against a request body crashing the window (WebKit's fault when
    // a scheme handler reads a Blob): no body is read, whatever it holds.
    const unread = [405, "Only GET is served here; commands go through the window's message handler"];
    for (const kind of [
      'string',
      'arrayBuffer',
      'typedArray',
      'blob',
      'emptyBlob',
      'largeBlob',
      'formData',
      'searchParams',
      'page-file',
      'xhr',
    ]) {
      expect(probeValue(started, `body-${kind}`), kind).toEqual(unread);
    }
    // A beacon is not sent over the window's scheme at all.
    expect(probeValue(started, 'body-beacon')).toEqual(
      expect.stringContaining('Beacons can only be sent over HTTP(S)'),
    );
    // A stream body is refused by the web view or the host, never read.
    const [streamed] = probeValue(started, 'body-stream') as [number | string, string];
    expect(streamed === 405 || streamed === 'refused by the web view', String(streamed)).toBe(true);

    // Guards against a message the channel cannot take crashing the window or running a command.
    const version = ['ok', '"1.14.0"'];
    expect(probeValue(started, 'channel-version')).toEqual(version);
    const notText = ['refused', 'A command body is text'];
    const notBase64 = ['refused', 'Command bytes are Base64 text'];
    const malformed = ['refused', 'Malformed command name'];
    const notMessage = ['refused', 'A command message is an object {command, headers, body}'];
    const headerTexts = ['refused', 'Command headers are texts'];
    const shapes = probeValue(started, 'channel-shapes') as Record<string, unknown>;
    // A Blob or File arrives as nothing.
    const bodyOrBytes = ['refused', 'A command message has either a body or bytes'];
    expect(shapes).toEqual({
      blob: bodyOrBytes,
      file: bodyOrBytes,
      typedArray: notText,
      arrayBuffer: notText,
      number: notText,
      bytesBlob: bodyOrBytes,
      bytesArray: notBase64,
      bytesNotBase64: notBase64,
      bodyAndBytes: bodyOrBytes,
      noCommand: malformed,
      emptyCommand: malformed,
      headerNumber: headerTexts,
      headerBlob: headerTexts,
      array: notMessage,
      text: notMessage,
      blobMessage: notMessage,
      notJson: ['refused', expect.stringContaining('not valid JSON')],
      unknown: ['refused', expect.stringContaining('plugin:nope|x')],
    });
    // Every byte value there: as Base64 text; and back: by its ticket.
    expect(probeValue(started, 'channel-bytes')).toEqual([['ok', 'null'], 'ok', true]);

    // Guards against a Blob body from code no page script reaches (workers,
    // frames of every kind, the main frame under page hooks) crashing the window.
    for (const source of [
      'worker-same-origin',
      'worker-blob',
      'worker-shared',
      'frame-about-blank',
      'frame-srcdoc',
      'frame-blob',
      'main-frame',
    ]) {
      const outcomes = probeValue(started, source) as unknown[];
      expect(Array.isArray(outcomes), `${source}: ${JSON.stringify(outcomes)}`).toBe(true);
      for (const outcome of outcomes) {
        expect(refusedOrUnread(outcome), `${source}: ${JSON.stringify(outcomes)}`).toBe(true);
      }
    }
    const hooks = probeValue(started, 'hooks') as Record<string, unknown>;
    expect(hooks).toEqual({
      assign: unread,
      iterator: unread,
      toggling: [unread, unread],
      channel: version,
      channelBlob: bodyOrBytes,
    });

    // Guards against answers whose type the page cannot see, that another page could frame, or
    // that would run script other than the page's own files.
    const guarded = {
      'x-frame-options': 'DENY',
      'content-security-policy': POLICY,
      'x-content-type-options': 'nosniff',
    };
    expect(probeValue(started, 'headers-refusal')).toEqual({ 'content-type': 'text/plain; charset=utf-8', ...guarded });
    expect(probeValue(started, 'headers-page')).toEqual({ 'content-type': 'text/html; charset=utf-8', ...guarded });
    expect(probeValue(started, 'alive')).toEqual(version);

    // Guards against the page taking the window to another origin or opening windows.
    expect(probeValue(started, 'window-open')).toBe(true);
    await waitFor('the link to go to the link opener', () =>
      existsSync(join(started.home, 'opened.txt')) &&
      readFileSync(join(started.home, 'opened.txt'), 'utf8').includes('http://127.0.0.1:45678/clicked')
        ? true
        : undefined,
    );
    await waitFor('the navigation to be refused', () =>
      hostLine(started, 'navigation refused http://127.0.0.1:45678/navigated'),
    );

    // Guards against a context menu that navigates (Back, Forward, Reload).
    const id = await windowOf(started);
    await run('xdotool', ['windowraise', id, 'mousemove', '--window', id, '600', '400', 'click', '3']);
    const menu = await waitFor('the context menu', () => {
      const line = started
        .console()
        .split('\n')
        .find((each) => each.startsWith('[host] context menu '));
      return line === undefined ? undefined : JSON.parse(line.slice('[host] context menu '.length));
    });
    expect(menu).toEqual([]);

    await run('xdotool', ['key', 'Escape']);
    await run(CLOSE_WINDOW, [id]);
    expect(await started.exited).toBe(0);
  });
});
