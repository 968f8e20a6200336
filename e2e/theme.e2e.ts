// The style variables follow the system colour scheme live: switching it must
// repaint the running page, without a reload.

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startDevhost, type Devhost } from '../tests/page/devhost';
import { launchChromium, type Browser } from './chromium';

let host: Devhost;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  host = await startDevhost();
  browser = await launchChromium({ colorScheme: 'light' });
  page = await browser.context.newPage();
  await page.goto(host.pageUrl);
  await page.waitForFunction(() => (document.getElementById('root')?.childElementCount ?? 0) > 0);
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

const VARIABLES = [
  '--color-text-primary',
  '--color-background-main',
  '--color-background-card',
  '--color-background-overlay',
  '--color-border-default',
  '--color-status-positive',
  '--color-status-negative',
  '--color-brand-gold',
  '--color-background-sidebar',
] as const;

const EXPECTED: Record<'light' | 'dark', Record<(typeof VARIABLES)[number], string>> = {
  light: {
    '--color-text-primary': 'rgb(0, 0, 0)',
    '--color-background-main': 'rgb(245, 245, 245)',
    '--color-background-card': 'rgb(255, 255, 255)',
    '--color-background-overlay': 'rgba(0, 0, 0, 0.6)',
    '--color-border-default': 'rgb(238, 238, 238)',
    '--color-status-positive': 'rgb(70, 117, 69)',
    '--color-status-negative': 'rgb(184, 63, 63)',
    '--color-brand-gold': 'rgb(184, 149, 106)',
    '--color-background-sidebar': 'rgb(26, 26, 26)',
  },
  dark: {
    '--color-text-primary': 'rgb(255, 255, 255)',
    '--color-background-main': 'rgb(28, 28, 30)',
    '--color-background-card': 'rgb(44, 44, 46)',
    '--color-background-overlay': 'rgba(0, 0, 0, 0.7)',
    '--color-border-default': 'rgb(51, 51, 51)',
    '--color-status-positive': 'rgb(125, 191, 125)',
    '--color-status-negative': 'rgb(239, 123, 123)',
    '--color-brand-gold': 'rgb(184, 149, 106)',
    '--color-background-sidebar': 'rgb(26, 26, 26)',
  },
};

// Each variable resolved to the colour it paints, so the comparison does not
// depend on how the style sheet spells it (the build shortens colour texts).
function readTheme(): Promise<{ variables: Record<string, string>; bodyBackground: string }> {
  return page.evaluate(
    (names) => {
      const probe = document.createElement('div');
      document.body.appendChild(probe);
      const variables = Object.fromEntries(
        names.map((name) => {
          probe.style.backgroundColor = `var(${name})`;
          return [name, getComputedStyle(probe).backgroundColor];
        }),
      );
      probe.remove();
      return { variables, bodyBackground: getComputedStyle(document.body).backgroundColor };
    },
    [...VARIABLES],
  );
}

describe('colour scheme', () => {
  it('switches the variables between light and dark without a reload', async () => {
    await page.evaluate(() => {
      (window as Window & { __sameDocument?: boolean }).__sameDocument = true;
    });

    const light = await readTheme();
    expect(light.variables).toEqual(EXPECTED.light);
    expect(light.bodyBackground).toBe('rgb(245, 245, 245)');

    await page.emulateMedia({ colorScheme: 'dark' });
    const dark = await readTheme();
    expect(dark.variables).toEqual(EXPECTED.dark);
    expect(dark.bodyBackground).toBe('rgb(28, 28, 30)');

    await page.emulateMedia({ colorScheme: 'light' });
    expect((await readTheme()).variables).toEqual(EXPECTED.light);

    const sameDocument = await page.evaluate(() => (window as Window & { __sameDocument?: boolean }).__sameDocument);
    expect(sameDocument).toBe(true);
  });
});
