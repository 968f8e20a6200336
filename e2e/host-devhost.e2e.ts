// ridgeward-devhost as outside scripts rely on it: the printed line, the
// token, the origin check, the page's path rule, the bridge, events over the
// stream into a real page in Chromium, the test endpoints and a clean exit.

import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { devhostBinary, startDevhost, testEndpoint, type Devhost } from '../tests/page/devhost';
import { launchChromium, type Browser } from './chromium';

let host: Devhost;

async function call(path: string, init: RequestInit = {}, token: string | null = host.token): Promise<Response> {
  const headers = new Headers(init.headers);
  if (token !== null) headers.set('X-Ridgeward-Token', token);
  return fetch(`${host.origin}${path}`, { ...init, headers });
}

function command(name: string, body: BodyInit, headers: Record<string, string> = {}): Promise<Response> {
  return call(`/ipc/${encodeURIComponent(name)}`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json', ...headers },
    body,
  });
}

beforeAll(async () => {
  host = await startDevhost();
});

afterAll(async () => {
  await host?.stop();
});

describe('ridgeward-devhost over HTTP', () => {
  it('serves the page by its path rule', async () => {
    for (const path of ['/', '/settings', '/unlock/']) {
      const response = await call(path);
      expect(response.status, path).toBe(200);
      expect(response.headers.get('content-type'), path).toMatch(/^text\/html/);
      const html = await response.text();
      // The host's scripts come first, before any script of the page.
      const scripts = html.search(/<script src="\/__page-scripts\.js\?page=\d+"><\/script>/);
      expect(scripts, path).toBeGreaterThan(0);
      expect(scripts).toBeLessThan(html.indexOf('type="module"'));
    }
    const pageScripts = await (await call('/__page-scripts.js?page=7')).text();
    expect(pageScripts).toContain("new EventSource('/__events')");
    // The commands of that page load carry its number.
    expect(pageScripts).toContain("{'X-Ridgeward-Page': '7'}");
    const missing = await call('/assets/x.js');
    expect(missing.status).toBe(404);
  });

  it('answers commands in the one wire format', async () => {
    const version = await command('plugin:app|version', '{}');
    expect(version.status).toBe(200);
    expect(version.headers.get('content-type')).toBe('application/json');
    expect(await version.json()).toBe('1.14.0');

    const cases: Array<[string, BodyInit, number, RegExp]> = [
      ['plugin:event|listen', 'not json', 400, /not valid JSON/],
      ['plugin:event|listen', '[1]', 400, /JSON object/],
      ['plugin:event|listen', '{"event":"menu-event"}', 400, /handler/],
      ['plugin:biometric|is_available', '{}', 403, /plugin:biometric\|is_available/],
      ['plugin:window|close', '{}', 403, /plugin:window\|close/],
    ];
    for (const [name, body, status, text] of cases) {
      const response = await command(name, body);
      expect(response.status, name).toBe(status);
      expect(response.headers.get('content-type'), name).toMatch(/^text\/plain/);
      expect(await response.text(), name).toMatch(text);
    }
  });

  it('refuses requests without the token or from a foreign origin', async () => {
    const cases: Array<[string, RequestInit, string | null]> = [
      ['/', {}, null],
      ['/?token=wrong', {}, null],
      ['/__test/log', {}, null],
      ['/__test/log', {}, 'wrong-token'],
      [`/ipc/${encodeURIComponent('plugin:app|version')}?token=${host.token}`, { method: 'POST', body: '{}' }, null],
      [
        '/ipc/plugin%3Aapp%7Cversion',
        { method: 'POST', body: '{}', headers: { Origin: 'http://127.0.0.1:1' } },
        host.token,
      ],
      ['/', { headers: { Origin: 'http://evil.example' } }, host.token],
    ];
    for (const [path, init, token] of cases) {
      const response = await call(path, init, token);
      expect(response.status, `${path} ${JSON.stringify(init)}`).toBe(403);
    }
    const ownOrigin = await command('plugin:app|version', '{}', { Origin: host.origin });
    expect(ownOrigin.status).toBe(200);
  });

  it('keeps secrets out of the command log', async () => {
    await command('plugin:store|set', JSON.stringify({ key: 'ridgeward_pin_hash', value: 'pin-hash-secret' }));
    await command('plugin:pdf|protect', '%PDF-1.7 not really', {
      'Content-Type': 'application/octet-stream',
      'X-Ridgeward-Options': JSON.stringify({ password: 'hunter2' }),
    });
    const log = JSON.stringify(await testEndpoint(host, '/__test/log'));
    expect(log).toContain('plugin:store|set');
    expect(log).toContain('plugin:pdf|protect');
    expect(log).not.toMatch(/pin-hash-secret|hunter2|not really/);
  });

  it('gives scripted answers to the dialog commands, and picked paths join the file scope', async () => {
    const outside = mkdtempSync(join(tmpdir(), 'rw-outside-'));
    const picked = join(outside, 'picked.rwpx');
    writeFileSync(picked, 'PK');
    const read = () => command('plugin:fs|read_file', JSON.stringify({ path: picked }));
    expect((await read()).status).toBeGreaterThanOrEqual(400);

    await testEndpoint(host, '/__test/dialogs', [picked, null]);
    const first = await command('plugin:dialog|open', JSON.stringify({ title: 'Import', multiple: false }));
    expect(await first.json()).toBe(picked);
    const second = await command('plugin:dialog|open', JSON.stringify({ title: 'Import', multiple: false }));
    expect(await second.json()).toBeNull();
    const answer = await read();
    expect(answer.status).toBe(200);
    expect(await answer.text()).toBe('PK');
  });

  it('lets a dropped path through the file scope, as a real drop does', async () => {
    const outside = mkdtempSync(join(tmpdir(), 'rw-drop-'));
    const dropped = join(outside, 'backup.rwpx');
    writeFileSync(dropped, 'dropped');
    const read = () => command('plugin:fs|read_file', JSON.stringify({ path: dropped }));
    await testEndpoint(host, '/__test/emit', { event: 'file-drop', payload: { kind: 'over', paths: [dropped] } });
    expect((await read()).status).toBeGreaterThanOrEqual(400);
    await testEndpoint(host, '/__test/emit', {
      event: 'file-drop',
      payload: { kind: 'drop', paths: [dropped], position: { x: 10, y: 20 } },
    });
    expect((await read()).status).toBe(200);
  });

  it('refuses malformed test requests', async () => {
    const cases: Array<[string, string]> = [
      ['/__test/emit', 'nope'],
      ['/__test/emit', '{"payload":1}'],
      ['/__test/dialogs', '{"not":"a list"}'],
    ];
    for (const [path, body] of cases) {
      const response = await call(path, { method: 'POST', body });
      expect(response.status, `${path} ${body}`).toBe(400);
    }
  });
});

describe('ridgeward-devhost limits and lifetime', () => {
  it('answers 413 above its body limit and still serves afterwards', async () => {
    const small = await startDevhost({ extraArgs: ['--max-body', '1024'] });
    try {
      const headers = { 'X-Ridgeward-Token': small.token, 'Content-Type': 'application/json' };
      const url = `${small.origin}/ipc/${encodeURIComponent('plugin:app|version')}`;
      const big = await fetch(url, { method: 'POST', headers, body: JSON.stringify({ pad: 'x'.repeat(2048) }) });
      expect(big.status).toBe(413);
      expect(await big.text()).toMatch(/1024 bytes/);
      const after = await fetch(url, { method: 'POST', headers, body: '{}' });
      expect(await after.json()).toBe('1.14.0');
    } finally {
      await small.stop();
    }
  });

  it('serves a page build from --page-dir by the same rule', async () => {
    const root = mkdtempSync(join(tmpdir(), 'rw-page-dir-'));
    const pageDir = join(root, 'dist');
    mkdirSync(join(pageDir, 'assets'), { recursive: true });
    writeFileSync(join(pageDir, 'index.html'), '<html><head><title>test build</title></head></html>');
    writeFileSync(join(pageDir, 'assets', 'app-1.js'), 'export {};');
    writeFileSync(join(root, 'outside.txt'), 'kept-outside-the-page');
    const dirHost = await startDevhost({ extraArgs: ['--page-dir', pageDir] });
    try {
      const get = (path: string) =>
        fetch(`${dirHost.origin}${path}`, { headers: { 'X-Ridgeward-Token': dirHost.token } });
      const index = await get('/settings');
      expect(await index.text()).toBe(
        '<html><head><script src="/__page-scripts.js?page=1"></script><title>test build</title></head></html>',
      );
      // Guards against inline script, which the content security policy would not run.
      expect(index.headers.get('content-security-policy')).toMatch(/^default-src 'self'; script-src 'self'; /);
      const script = await get('/assets/app-1.js');
      expect(script.headers.get('content-type')).toMatch(/^text\/javascript/);
      expect(await script.text()).toBe('export {};');
      expect((await get('/assets/missing.js')).status).toBe(404);
      for (const path of ['/assets/%2e%2e/%2e%2e/outside.txt', '/../outside.txt', '/assets/..%2f..%2foutside.txt']) {
        expect(await (await get(path)).text(), path).not.toContain('kept-outside-the-page');
      }
    } finally {
      await dirHost.stop();
    }
  });

  // Guards against two copies writing one database (one's PIN set-up replacing the other's key).
  it('refuses a second host on the same data folder, and a killed host leaves nothing that blocks the next', async () => {
    const second = spawn(devhostBinary(), ['--port', '0'], {
      env: { ...process.env, HOME: host.home, XDG_DATA_HOME: host.dataHome },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    let output = '';
    const code = await new Promise<number | null>((done) => {
      const take = (chunk: Buffer) => {
        output += chunk.toString();
        // Started after all: end it, so the test fails at once.
        if (output.includes('listening on')) second.kill('SIGKILL');
      };
      second.stdout.on('data', take);
      second.stderr.on('data', take);
      second.once('exit', (exitCode) => done(exitCode));
    });
    expect(output).not.toContain('listening on');
    expect(code).not.toBe(0);
    expect(code).not.toBeNull();
    expect(output).toContain(`another copy of Ridgeward is already running with the data folder ${host.appData}`);

    const killedHome = mkdtempSync(join(tmpdir(), 'rw-killed-'));
    try {
      const killed = await startDevhost({ home: killedHome });
      const ended = new Promise((done) => killed.process.once('exit', done));
      killed.process.kill('SIGKILL');
      await ended;
      const next = await startDevhost({ home: killedHome });
      await next.stop();
    } finally {
      rmSync(killedHome, { recursive: true, force: true });
    }
  });

  it.each(['SIGTERM', 'SIGINT'] as const)('exits 0 on %s', async (signal) => {
    const running = await startDevhost();
    const exited = new Promise<number | null>((done) => running.process.once('exit', (code) => done(code)));
    running.process.kill(signal);
    expect(await exited).toBe(0);
    await running.stop();
  });
});

describe('ridgeward-devhost with a page in Chromium', () => {
  let browser: Browser;

  beforeAll(async () => {
    browser = await launchChromium();
  });

  afterAll(async () => {
    await browser?.close();
  });

  it('sets an HttpOnly cookie, runs commands and delivers events to the page', async () => {
    const page = await browser.context.newPage();
    await page.goto(host.pageUrl);
    // The host's own script ran before the page's.
    expect(await page.evaluate(() => typeof window.__RIDGEWARD__)).toBe('object');

    const cookies = await browser.context.cookies(host.origin);
    const token = cookies.find((cookie) => cookie.name === 'ridgeward_token');
    expect(token?.httpOnly).toBe(true);
    expect(token?.sameSite).toBe('Strict');
    expect(await page.evaluate(() => document.cookie)).not.toContain('ridgeward_token');

    // The page's own fetch carries the cookie; a reload keeps the route.
    await page.goto(`${host.origin}/settings`);
    const version = await page.evaluate(async () => {
      const response = await fetch('/ipc/plugin%3Aapp%7Cversion', { method: 'POST', body: '{}' });
      return response.json();
    });
    expect(version).toBe('1.14.0');

    await page.evaluate(async () => {
      const seen: unknown[] = [];
      (window as unknown as { seen: unknown[] }).seen = seen;
      window.__RIDGEWARD__!.deliver = (id, event, payload) => seen.push([id, event, payload]);
      await fetch('/ipc/plugin%3Aevent%7Clisten', {
        method: 'POST',
        body: JSON.stringify({ event: 'menu-event', handler: 9001 }),
      });
    });
    // A request that falls back to index.html without being a document load
    // (the browser's own favicon fetch) must not drop the page's listeners.
    await page.evaluate(() => fetch('/favicon.ico').then((response) => response.text()));
    await testEndpoint(host, '/__test/emit', { event: 'menu-event', payload: 'user-guide' });
    await testEndpoint(host, '/__test/emit', { event: 'window-focus', payload: true }); // nobody listens
    await page.waitForFunction(() => (window as unknown as { seen: unknown[] }).seen.length > 0);
    expect(await page.evaluate(() => (window as unknown as { seen: unknown[] }).seen)).toEqual([
      [9001, 'menu-event', 'user-guide'],
    ]);
    await page.close();
  });

  // Guards against an earlier page on the same host writing on after a later page took over its data.
  it('refuses the commands of a page once a newer page was loaded, and keeps serving the newer one', async () => {
    const earlier = await browser.context.newPage();
    await earlier.goto(host.pageUrl);
    // As the page's bridge sends a command: with the headers the host asked for.
    const version = (page: typeof earlier) =>
      page.evaluate(async () => {
        const response = await fetch('/ipc/plugin%3Aapp%7Cversion', {
          method: 'POST',
          headers: window.__RIDGEWARD__?.commandHeaders,
          body: '{}',
        });
        return { status: response.status, text: await response.text() };
      });
    expect(await version(earlier)).toEqual({ status: 200, text: '"1.14.0"' });

    const later = await browser.context.newPage();
    await later.goto(host.pageUrl);
    expect(await version(later)).toEqual({ status: 200, text: '"1.14.0"' });
    const refused = await version(earlier);
    expect(refused.status).toBe(409);
    expect(refused.text).toContain('This page was replaced by a newer load of the page');
    // A script without a page of its own is not a page.
    expect((await command('plugin:app|version', '{}')).status).toBe(200);
    await earlier.close();
    await later.close();
  });
});
