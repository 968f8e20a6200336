// The host services' page scripts in a real page (Chromium through
// ridgeward-devhost): the platform facts, alert and confirm routed to the
// dialog commands, target="_blank" links routed to the opener; and the file
// allow-list growing with a dialog pick and a file drop.

import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { arch, release, tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { invoke, invokeForBytes } from '../ui/services/bridge';
import { startDevhost, testEndpoint, type Devhost } from '../tests/page/devhost';
import { launchChromium, type Browser } from './chromium';

interface LogEntry {
  command: string;
  args: Record<string, unknown>;
}

let host: Devhost;
let browser: Browser;
let page: Page;
let pageDir: string;

const PAGE = `<!doctype html><html><head><title>Services</title></head><body>
<a id="web" target="_blank" href="https://ridgeward.example/download">web</a>
<a id="mail" target="_blank" href="mailto:support@kelvane.example">mail</a>
<a id="file" target="_blank" href="file:///etc/passwd">file</a>
<a id="same" href="#here">same window</a>
</body></html>`;

async function commandsSince(count: number): Promise<LogEntry[]> {
  const log = (await testEndpoint(host, '/__test/log')) as LogEntry[];
  return log.slice(count);
}

async function logLength(): Promise<number> {
  return ((await testEndpoint(host, '/__test/log')) as LogEntry[]).length;
}

async function waitForCommand(since: number, name: string): Promise<LogEntry> {
  // A deadline rather than a count of tries: each look asks the host, which is slow on a busy machine.
  const deadline = Date.now() + 30_000;
  for (;;) {
    const found = (await commandsSince(since)).find((entry) => entry.command === name);
    if (found) return found;
    if (Date.now() > deadline) throw new Error(`${name} was not sent`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

beforeAll(async () => {
  pageDir = mkdtempSync(join(tmpdir(), 'rw-services-page-'));
  writeFileSync(join(pageDir, 'index.html'), PAGE);
  host = await startDevhost({ extraArgs: ['--page-dir', pageDir] });
  browser = await launchChromium();
  page = browser.context.pages()[0] ?? (await browser.context.newPage());
  await page.goto(host.pageUrl);
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
  if (pageDir) rmSync(pageDir, { recursive: true, force: true });
});

describe('page scripts of the host services', () => {
  it('installs the platform facts before the page runs', async () => {
    const os = await page.evaluate(() => window.__RIDGEWARD__?.os);
    expect(os).toEqual({
      platform: 'linux',
      family: 'unix',
      arch: arch() === 'x64' ? 'x86_64' : arch() === 'arm64' ? 'aarch64' : arch(),
      version: release(),
      exeExtension: '',
    });
  });

  it('routes confirm to a promise of the native answer, and alert without waiting', async () => {
    await testEndpoint(host, '/__test/dialogs', [true]);
    const answers = await page.evaluate(async () => {
      // The page's own code awaits its confirm; the host answers asynchronously.
      const pending = window.confirm('Export the slide deck?') as unknown;
      const isPromise = pending instanceof Promise;
      const first = await pending;
      const unscripted = await (window.confirm('Again?') as unknown as Promise<boolean>);
      return { isPromise, first, unscripted };
    });
    expect(answers).toEqual({ isPromise: true, first: true, unscripted: false });

    const since = await logLength();
    const returned = await page.evaluate(() => window.alert('Saved') ?? 'undefined');
    expect(returned).toBe('undefined');
    const message = await waitForCommand(since, 'plugin:dialog|message');
    expect(message.args).toMatchObject({ message: 'Saved', kind: 'info' });
  });

  it('sends web and mail links that open a new window to the opener, nothing else', async () => {
    const since = await logLength();
    // The links that must not open come first: once the last link has
    // reached the opener, theirs would have been sent before it.
    for (const id of ['#file', '#same', '#web', '#mail']) await page.click(id);
    const opened = async () =>
      (await commandsSince(since))
        .filter((entry) => entry.command === 'plugin:shell|open')
        .map((entry) => entry.args.path);
    await expect.poll(opened, { timeout: 30_000 }).toContain('mailto:support@kelvane.example');
    expect(await opened()).toEqual(['https://ridgeward.example/download', 'mailto:support@kelvane.example']);
    expect(browser.context.pages()).toHaveLength(1);
  });
});

describe('file allow-list', () => {
  it('grows by the exact paths picked in a dialog or dropped on the window', async () => {
    const outside = mkdtempSync(join(tmpdir(), 'rw-outside-'));
    try {
      const picked = join(outside, 'picked.rwpx');
      const dropped = join(outside, 'dropped.rwpx');
      const sibling = join(outside, 'sibling.rwpx');
      for (const file of [picked, dropped, sibling]) writeFileSync(file, file);

      await expect(invokeForBytes('plugin:fs|read_file', { path: picked })).rejects.toThrow(/outside the folders/);
      await testEndpoint(host, '/__test/dialogs', [picked]);
      expect(await invoke('plugin:dialog|open', { filters: [], title: 'Import', multiple: false })).toBe(picked);
      expect(new TextDecoder().decode(await invokeForBytes('plugin:fs|read_file', { path: picked }))).toBe(picked);

      await testEndpoint(host, '/__test/emit', {
        event: 'file-drop',
        payload: { kind: 'drop', paths: [dropped], position: { x: 10, y: 10 } },
      });
      expect(new TextDecoder().decode(await invokeForBytes('plugin:fs|read_file', { path: dropped }))).toBe(dropped);
      await expect(invokeForBytes('plugin:fs|read_file', { path: sibling })).rejects.toThrow(/outside the folders/);
    } finally {
      rmSync(outside, { recursive: true, force: true });
    }
  });
});
