// Page start-up in a real browser against the built page served by
// ridgeward-devhost: the diagnostics script runs first, stays armed after
// start-up, and shows every failure literally in its overlay.

import type { ConsoleMessage, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { startDevhost, type Devhost } from '../tests/page/devhost';
import { launchChromium, type Browser } from './chromium';

let host: Devhost;
let browser: Browser;
let page: Page;
let consoleLines: string[];

beforeAll(async () => {
  host = await startDevhost();
  browser = await launchChromium();
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

beforeEach(async () => {
  page = await browser.context.newPage();
  consoleLines = [];
  page.on('console', (message: ConsoleMessage) => consoleLines.push(message.text()));
});

afterEach(async () => {
  await page.close();
});

const overlay = () => page.locator('#klv-diag-overlay').first();
const overlayErrors = () => overlay().locator('pre').textContent();

async function openStartedPage(): Promise<void> {
  await page.goto(host.pageUrl);
  await page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0);
  // A first start moves on to the set-up address; the overlay names the address it was drawn at.
  await page.getByRole('heading', { name: 'Create PIN' }).waitFor();
}

describe('page start-up', () => {
  it('runs the diagnostics script before the entry and mounts the interface without the overlay', async () => {
    await openStartedPage();
    await expect.poll(() => consoleLines.includes('[KLV-DIAG] render() called successfully')).toBe(true);

    const loaded = consoleLines.findIndex((line) => line.startsWith('[KLV-DIAG] Diagnostic script loaded at '));
    const rendered = consoleLines.indexOf('[KLV-DIAG] render() called successfully');
    expect(loaded).toBeGreaterThanOrEqual(0);
    expect(loaded).toBeLessThan(rendered);
    expect(consoleLines).toContain(`[KLV-DIAG] Location: ${host.pageUrl}`);
    expect(consoleLines.some((line) => line.startsWith('[KLV-DIAG] UA: Mozilla/'))).toBe(true);
    expect(await overlay().isVisible()).toBe(false);
    expect(await page.evaluate(() => typeof window.__KLV_DIAG?.error)).toBe('function');
  });

  // Guards against markup that reached the page running as script: the hosts' policy runs the page's own files only.
  it('refuses an injected inline script and eval while the page runs', async () => {
    await openStartedPage();
    // In a task of the page's own: code that the test tool evaluates may use eval whatever the policy says.
    const attempts = await page.evaluate(
      () =>
        new Promise((done) => {
          setTimeout(() => {
            const inline = document.createElement('script');
            inline.textContent = 'document.title = "injected";';
            document.body.append(inline);
            const attempt = (run: () => unknown) => {
              try {
                run();
                return 'ran';
              } catch (failure) {
                return (failure as Error).name;
              }
            };
            done({
              title: document.title,
              eval: attempt(() => window.eval('1 + 1')),
              function: attempt(() => new Function('return 1')()),
            });
          });
        }),
    );
    expect(attempts).toEqual({ title: 'Ridgeward', eval: 'EvalError', function: 'EvalError' });
    expect(await overlay().isVisible()).toBe(false);
  });

  it('lists later failures in order of arrival, literally, and recomputes the elapsed time', async () => {
    await openStartedPage();

    await page.evaluate(() => {
      setTimeout(() => {
        throw new Error('<img src=x onerror="document.title=\'injected\'"> & more');
      });
    });
    await overlay().getByText('App Load Error').waitFor();
    const firstTime = await overlay()
      .getByText(/^Ridgeward failed to start \(\d+\.\ds\)$/)
      .textContent();

    // The overlay shows tenths of a second: the page's clock moves on by more than one before the next failure.
    const firstShownBy = await page.evaluate(() => Date.now());
    await page.waitForFunction((since) => Date.now() - since > 150, firstShownBy);
    await page.evaluate(() => {
      void Promise.reject('plain text reason');
    });
    await expect.poll(overlayErrors).toContain('[2] ');

    const errors = (await overlayErrors()) ?? '';
    const [first, second] = errors.split('\n\n');
    expect(first).toMatch(/^\[1\] Uncaught Error: <img src=x onerror="document\.title='injected'"> & more at /);
    expect(first).toContain('\nStack: Error: <img');
    expect(second).toBe('[2] Unhandled rejection: plain text reason');

    const secondTime = await overlay()
      .getByText(/^Ridgeward failed to start/)
      .textContent();
    expect(secondTime).not.toBe(firstTime);
    expect(await overlay().locator('img').count()).toBe(0);
    expect(await page.title()).toBe('Ridgeward');
    await overlay().getByText('Check Console.app > filter: "KLV" for more details.').waitFor();
    await overlay().getByText(`URL: ${page.url()}`).waitFor();
    expect(consoleLines).toContain('[KLV-DIAG] Unhandled rejection: plain text reason');
  });

  it('records a rejection with an error object together with its stack', async () => {
    await openStartedPage();
    await page.evaluate(() => {
      void Promise.reject(new TypeError('no such thing'));
    });
    await expect
      .poll(overlayErrors)
      .toMatch(/^\[1\] Unhandled rejection: no such thing\nStack: TypeError: no such thing/);
  });

  it('records a failed image load with its tag and address', async () => {
    await openStartedPage();
    await page.evaluate(() => {
      const image = document.createElement('img');
      image.src = '/assets/missing-picture.png';
      document.body.appendChild(image);
    });
    await expect.poll(overlayErrors).toBe(`[1] Resource load failed: <IMG> ${host.origin}/assets/missing-picture.png`);
  });

  it('shows the overlay when the main script cannot load, and the mount timeout after 15 s', async () => {
    await page.clock.install();
    await page.route('**/assets/*.js', (route) => route.abort());
    await page.goto(host.pageUrl);

    // The refused preload of a chunk the script imports may be listed before or after it.
    await expect
      .poll(overlayErrors)
      .toMatch(/^\[\d\] Resource load failed: <SCRIPT> http:\/\/127\.0\.0\.1:\d+\/assets\/index-[^\n]+\.js$/m);
    await overlay().getByText('App Load Error').waitFor();

    await page.clock.fastForward(15_000);
    await expect.poll(overlayErrors).toMatch(/\n\n\[\d\] Timeout: the user interface did not mount within 15 s/);
  });
});
