// @vitest-environment jsdom
// The comparison as the PDF and the deck write it, read back with outside
// readers (pdftotext for the report, the XML parser for the deck's slides):
// every amount carries its currency, every change runs from the earlier
// portfolio to the later with its sign.

import { execFileSync } from 'node:child_process';

import { strFromU8, unzipSync } from 'fflate';
import { describe, expect, it } from 'vitest';

import { computeSummary } from '../shared/analytics';
import { buildPortfolioMetrics, compareAssets, compareInCurrency } from '../shared/comparison';
import { asset, pdfPages, portfolio } from './pdf/__fixtures__/reportFixtures';
import { buildPdfReportDocument, toUint8Array } from './pdfReport';
import type { ComparisonReportData } from './reportTypes';
import { generatePptxPresentation } from './slideDeck';

const rates = { USD: 1, EUR: 0.5 };
// This month in dollars, with a shekel account that has no rate; last year in euros.
const current = portfolio({ name: 'This month', baseCurrency: 'USD' });
const currentAssets = [
  asset({ category: 'CASH', description: 'Checking', marketValue: 40_000, currency: 'USD' }),
  asset({ category: 'FIXED_INCOME', description: 'Shekel deposit', marketValue: 50_000, currency: 'ILS' }),
];
const earlier = portfolio({
  id: '00000000-0000-4000-8000-0000000000bb',
  name: 'Last year',
  baseCurrency: 'EUR',
  asOfDate: new Date('2025-09-30T12:00:00Z'),
});
const earlierAssets = [
  asset({ category: 'CASH', description: 'Checking', marketValue: 5_000, currency: 'EUR' }),
  asset({ category: 'STOCKS', description: 'Sold fund', marketValue: 3_000, currency: 'EUR' }),
  // A value that could not be read: shown as such, never as an amount.
  asset({ category: 'CASH', description: 'Vault', marketValue: NaN, currency: 'EUR' }),
];
const summary = computeSummary(currentAssets, [], [], [], undefined, 'USD', rates);
const earlierSummary = computeSummary(earlierAssets, [], [], [], undefined, 'EUR', rates);
// As the export options dialog's loader builds it for a comparison portfolio older than the current one.
const comparison: ComparisonReportData = {
  result: compareInCurrency(
    buildPortfolioMetrics(earlier.id, earlierSummary, earlier),
    buildPortfolioMetrics(current.id, summary, current),
    'USD',
    rates,
  ),
  assetDiffs: compareAssets(earlierAssets, currentAssets, 'USD', rates),
  comparisonPortfolio: earlier,
  comparisonSummary: earlierSummary,
  currentIsLater: true,
};
const source = { portfolio: current, assets: currentAssets, liabilities: [], incomes: [], expenses: [], summary };

// A grouped number with no currency before it: "50,000" where "ILS 50,000" belongs.
const BARE_AMOUNT = /(?<=^|[\s(])(?<![A-Z]{3} )-?\d{1,3}(?:,\d{3})+(?=[\s)]|$)/m;

describe('comparison in the exports, read back', () => {
  it("the PDF: each portfolio in its currency, the changes in the report's, from last year to this month", async () => {
    const bytes = toUint8Array(
      (await buildPdfReportDocument({ ...source, exchangeRates: rates, comparison })).output('arraybuffer'),
    );
    const pages = pdfPages(bytes).map((page) => page.replace(/[ \t]+/g, ' '));
    const page = pages.find((text) => text.includes('Portfolio Comparison')) ?? '';
    expect(page).toContain('Last year vs This month');
    expect(page).toMatch(/Metric Last year \(Sep 30, 2025\) This month \(Dec 14, 2026\) Change % Change/);
    // €8,000 are $16,000: this month's $40,000 is $24,000 more.
    expect(page).toContain('Net Worth EUR 8,000 $40,000 $24,000 +150.0%');
    expect(page).toContain('Total Assets EUR 8,000 $40,000 $24,000 +150.0%');
    // Added and removed since last year; the shekels have no rate, so no amount.
    expect(page).toContain('Checking Cash CHANGED $10,000 $40,000 $30,000');
    expect(page).toContain('Sold fund Public Equity REMOVED $6,000 - -');
    expect(page).toContain('Vault Cash REMOVED Unreadable - -');
    expect(page).toContain('Shekel deposit Fixed Income ADDED - - -');
    const assets = pages.find((text) => text.includes('Assets (2)')) ?? '';
    expect(assets).toContain('Shekel deposit - Illiquid ILS 50,000');
    expect(assets).toContain('Subtotal: Fixed Income -');
    for (const text of pages) expect(BARE_AMOUNT.exec(text)?.[0] ?? null, text).toBeNull();
    expect(pages.join('\n')).not.toMatch(/\bLIQUID\b|\bILLIQUID\b/);
  });

  it('the deck: heads name both portfolios with their currency, changes signed from last year to this month', async () => {
    const bytes = await generatePptxPresentation(source, { exchangeRates: rates, comparison });
    const parts = unzipSync(bytes);
    const slides = Object.keys(parts)
      .filter((name) => /^ppt\/slides\/slide\d+\.xml$/.test(name))
      .sort((a, b) => Number(/(\d+)\.xml$/.exec(a)?.[1]) - Number(/(\d+)\.xml$/.exec(b)?.[1]))
      .map((name) => {
        const xml = strFromU8(parts[name]!);
        const doc = new DOMParser().parseFromString(xml, 'application/xml');
        expect(doc.getElementsByTagName('parsererror')).toHaveLength(0);
        const rows = [...doc.getElementsByTagNameNS('*', 'tr')].map((row) =>
          [...row.getElementsByTagNameNS('*', 'tc')].map((cell) =>
            [...cell.getElementsByTagNameNS('*', 't')].map((t) => t.textContent).join(''),
          ),
        );
        return { text: [...doc.getElementsByTagNameNS('*', 't')].map((t) => t.textContent).join(' '), rows, xml };
      });
    // The parts are well-formed for xmllint too.
    for (const { xml } of slides) expect(() => execFileSync('xmllint', ['--noout', '-'], { input: xml })).not.toThrow();

    const metrics = slides.find((slide) => slide.text.includes('Key Metrics Comparison'))!;
    expect(metrics.rows[0]).toEqual([
      'Metric',
      'Last year (Sep 30, 2025, EUR)',
      'This month (Dec 14, 2026, USD)',
      'Change (USD)',
      '% Change',
    ]);
    expect(metrics.rows.find((row) => row[0] === 'Net Worth')).toEqual([
      'Net Worth',
      '8,000.00',
      '40,000.00',
      '24,000.00',
      '150.0%',
    ]);
    const changes = slides.find((slide) => slide.text.includes('Asset-Level Changes'))!;
    expect(changes.rows[0]?.slice(3, 6)).toEqual(['Last year (USD)', 'This month (USD)', 'Change (USD)']);
    expect(changes.rows.find((row) => row[0] === 'Checking')).toEqual([
      'Checking',
      'Cash',
      'CHANGED',
      '10,000.00',
      '40,000.00',
      '30,000.00',
      '300.0%',
    ]);
    expect(changes.rows.find((row) => row[0] === 'Sold fund')?.[2]).toBe('REMOVED');
    expect(changes.rows.find((row) => row[0] === 'Vault')?.slice(2, 6)).toEqual(['REMOVED', 'Unreadable', '-', '-']);
    expect(changes.rows.find((row) => row[0] === 'Shekel deposit')?.[2]).toBe('ADDED');
    const title = slides.find((slide) => slide.text.startsWith('Portfolio Comparison'))!;
    expect(title.text).toContain('Last year (Sep 30, 2025) vs This month (Dec 14, 2026)');
    for (const { text } of slides) expect(text).not.toMatch(/\bLIQUID\b|\bILLIQUID\b|\bNONE\b|\bANNUAL\b/);
  });
});
