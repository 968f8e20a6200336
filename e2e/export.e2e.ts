// The report exports as a user runs them in a real browser: the export
// options dialog over the real store and database, the deck or report built
// in Chromium, the bytes written by ridgeward-devhost, and the files read back.

import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { startDevhost, testEndpoint, type Devhost } from '../tests/page/devhost';
import { pdfPages } from '../ui/export/pdf/__fixtures__/reportFixtures';
import { readDeck } from '../ui/export/slideDeck/__fixtures__/deckReader';
import { launchChromium, type Browser } from './chromium';
import { supportPageDir } from './support/testPage';

let host: Devhost;
let browser: Browser;
let page: Page;

beforeAll(async () => {
  host = await startDevhost({ extraArgs: ['--page-dir', supportPageDir('exportPage')] });
  browser = await launchChromium();
  page = await browser.context.newPage();
  await page.goto(host.pageUrl);
  await page.getByRole('button', { name: 'Open deck options' }).waitFor();
});

afterAll(async () => {
  await browser?.close();
  await host?.stop();
});

async function exportResult(): Promise<unknown> {
  const output = page.locator('#export-result');
  await expect.poll(() => output.textContent()).not.toBe('');
  const text = (await output.textContent()) ?? '';
  await page.evaluate(() => (document.getElementById('export-result')!.textContent = ''));
  return JSON.parse(text);
}

describe('report exports from the page', () => {
  it('writes a slide deck with the chosen comparison', async () => {
    const target = join(host.home, 'family.pptx');
    await testEndpoint(host, '/__test/dialogs', [target]);
    await page.getByRole('button', { name: 'Open deck options' }).click();
    const dialog = page.getByRole('dialog', { name: 'Export Options' });
    await expect.poll(() => dialog.getByText('This file is NOT encrypted.', { exact: false }).count()).toBe(1);
    await dialog.getByRole('switch', { name: 'Include Comparison' }).click();
    await dialog.getByLabel('Select Comparison Portfolio').selectOption({ label: 'Family 2025 (Dec 14, 2025)' });
    await dialog.getByRole('button', { name: 'Export PowerPoint' }).click();

    expect(await exportResult()).toEqual({ success: true, message: `PowerPoint file saved to ${target}` });
    const { slides, files } = readDeck(readFileSync(target));
    expect(slides.map((slide) => slide.title)).toEqual([
      'Ridgeward Report',
      'Summary (1/2)',
      'Summary (2/2)',
      'Asset Allocation',
      'Assets',
      'Income',
      'Portfolio Comparison',
      'Key Metrics Comparison',
      'Asset Allocation Changes',
      'Asset-Level Changes',
    ]);
    const metrics = slides.find((slide) => slide.title === 'Key Metrics Comparison')!;
    // From last year's portfolio to the current one, whichever the dialog lists first.
    expect(metrics.rows[0]?.slice(1, 3)).toEqual([
      'Family 2025 (Dec 14, 2025, USD)',
      'Family 2026 (Dec 14, 2026, USD)',
    ]);
    expect(metrics.rows.find((row) => row[0] === 'Net Worth')).toEqual([
      'Net Worth',
      '8,000.00',
      '60,000.00',
      '52,000.00',
      '650.0%',
    ]);
    // Every XML part of the written deck is well formed.
    const dir = mkdtempSync(join(tmpdir(), 'rw-deck-'));
    try {
      for (const [name, xml] of Object.entries(files)) {
        const file = join(dir, name.replace(/[/\\]/g, '_'));
        writeFileSync(file, xml);
        expect(spawnSync('xmllint', ['--noout', file]).status, name).toBe(0);
      }
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it('writes a password-protected PDF report', async () => {
    const target = join(host.home, 'family.pdf');
    await testEndpoint(host, '/__test/dialogs', [target]);
    await page.getByRole('button', { name: 'Open PDF options' }).click();
    const dialog = page.getByRole('dialog', { name: 'Export Options' });
    await dialog.getByLabel('Password', { exact: true }).fill('tide pool 7');
    await dialog.getByLabel('Confirm Password').fill('tide pool 7');
    await dialog.getByRole('button', { name: 'Export PDF' }).click();

    expect(await exportResult()).toEqual({
      success: true,
      message: `PDF report saved to ${target} (password protected)`,
    });
    expect(pdfPages(readFileSync(target), 'tide pool 7')[0]).toContain('Portfolio: Family 2026');
    expect(spawnSync('pdftotext', [target, '-']).status).not.toBe(0);
  });
});
