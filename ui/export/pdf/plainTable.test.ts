import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { jsPDF } from 'jspdf';
import { beforeEach, describe, expect, it, vi } from 'vitest';

import { computeSummary } from '../../shared/analytics';
import { buildPortfolioMetrics, compareAssets, comparePortfolios } from '../../shared/comparison';
import { ASSET_CATEGORIES, type Asset, type CurrencyCode } from '../../shared/domain';
import { buildPdfReportDocument, toUint8Array, type PdfReportInput } from '../pdfReport';
import {
  expense,
  holdings,
  income,
  liability,
  pdfPageImages,
  pdfPages,
  portfolio,
} from './__fixtures__/reportFixtures';
import { drawPlainTable } from './plainTable';
import { PDF_COLORS } from './reportLayout';

// Every table either through our writer (where it applies) or through the
// plugin alone, which is how the report was drawn before the writer.
const tables = vi.hoisted(() => ({ pluginOnly: false, plain: 0, wrapping: 0 }));
vi.mock('./plainTable', async (importOriginal) => {
  const real = await importOriginal<typeof import('./plainTable')>();
  return {
    ...real,
    drawPlainTable: (...args: Parameters<typeof real.drawPlainTable>) => {
      if (tables.pluginOnly) return undefined;
      const end = real.drawPlainTable(...args);
      if (end === undefined) tables.wrapping += 1;
      else tables.plain += 1;
      return end;
    },
  };
});

beforeEach(() => {
  tables.pluginOnly = false;
  tables.plain = 0;
  tables.wrapping = 0;
});

const CURRENCIES: CurrencyCode[] = ['USD', 'EUR', 'GBP'];
const rates = { USD: 1, EUR: 0.9, GBP: 0.8 };

const reportHoldings = (count: number, describe: (i: number) => string) =>
  holdings(count, { categories: ASSET_CATEGORIES.slice(0, 3), currencies: CURRENCIES, describe });

function reportInput(assets: Asset[], name = 'Family 2026'): PdfReportInput {
  const liabilities = Array.from({ length: 12 }, (_, i) =>
    liability({
      name: `Loan ${i + 1}`,
      currentBalance: 5000 + i,
      interestRate: 3.5,
      monthlyPayment: 90,
      currency: CURRENCIES[i % 3],
    }),
  );
  const incomes = Array.from({ length: 9 }, (_, i) =>
    income({ name: `Income ${i + 1}`, amount: 100 + i, frequency: 'MONTHLY' }),
  );
  const expenses = Array.from({ length: 9 }, (_, i) =>
    expense({ name: `Expense ${i + 1}`, amount: 50 + i, currency: 'EUR' }),
  );
  const owner = portfolio({ name, philanthropyPercent: 3 });
  const summary = computeSummary(assets, liabilities, incomes, expenses, undefined, 'USD', rates);
  const other = assets.slice(0, 20).map((each, i) => ({ ...each, marketValue: each.marketValue + (i % 3) * 100 }));
  const otherSummary = computeSummary(other, [], [], []);
  const comparison = {
    result: comparePortfolios(
      buildPortfolioMetrics('a', summary, owner),
      buildPortfolioMetrics('b', otherSummary, owner),
    ),
    assetDiffs: compareAssets(assets, other, 'USD', rates),
    comparisonPortfolio: portfolio({ name: 'Last year' }),
    comparisonSummary: otherSummary,
  };
  return { portfolio: owner, assets, liabilities, incomes, expenses, summary, exchangeRates: rates, comparison };
}

async function reportBytes(input: PdfReportInput): Promise<Uint8Array> {
  return toUint8Array((await buildPdfReportDocument(input)).output('arraybuffer'));
}

function qpdfCheck(bytes: Uint8Array): string {
  const dir = mkdtempSync(join(tmpdir(), 'rw-pdf-'));
  try {
    writeFileSync(join(dir, 'report.pdf'), bytes);
    return execFileSync('qpdf', ['--check', join(dir, 'report.pdf')], { encoding: 'utf8' });
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

describe('plain tables', () => {
  // Guards against any move of a box, a text or a colour against the plugin's own drawing.
  it.each([
    [
      'one-line cells, a category running onto further pages',
      reportHoldings(150, (i) => `Holding number ${i + 1} with a longer text`),
      'Family 2026',
      0,
    ],
    [
      'a long portfolio name, whose comparison head wraps',
      reportHoldings(40, (i) => `Fund ${i + 1}`),
      'The Family Office Holdings of the Smith Household, Trusts and Foundations, with Partners 2026',
      // The metrics' head and the asset changes' head, both naming the portfolio.
      2,
    ],
  ])('%s: the same pages as the plugin draws', async (_, assets, name, wrapping) => {
    const input = reportInput(assets, name);
    const ours = await reportBytes(input);
    expect(tables.plain).toBeGreaterThan(0);
    expect(tables.wrapping).toBe(wrapping);
    tables.pluginOnly = true;
    const plugin = await reportBytes(input);

    expect(ours.byteLength).toBeLessThan(plugin.byteLength);
    expect(pdfPages(ours)).toEqual(pdfPages(plugin));
    const [oursImages, pluginImages] = [pdfPageImages(ours), pdfPageImages(plugin)];
    expect(oursImages).toHaveLength(pluginImages.length);
    oursImages.forEach((image, page) => expect(image.equals(pluginImages[page]!), `page ${page + 1}`).toBe(true));
    expect(qpdfCheck(ours)).toMatch(/No syntax or stream encoding errors/);
  });

  // Guards against a wrapping table being half drawn, or left with the measuring font, before the plugin takes it.
  it('a table with a cell that wraps is drawn not at all, and the font is as it was', () => {
    const doc = new jsPDF({ unit: 'mm', format: 'a4' });
    doc.setFont('times', 'italic');
    doc.setFontSize(13);
    const pageBefore = doc.output();
    const end = drawPlainTable(doc, {
      startY: 30,
      head: ['Item', 'Value'],
      body: [
        ['Short', '$1'],
        ['a description long enough to wrap in its column '.repeat(4), '$2'],
      ],
      headFill: PDF_COLORS.primary,
      fontSize: 9,
      headFontSize: 9,
      margin: 20,
      columns: {},
    });
    expect(end).toBeUndefined();
    expect(doc.output()).toBe(pageBefore);
    expect(doc.getFont().fontName).toBe('times');
    expect(doc.getFont().fontStyle).toBe('italic');
    expect(doc.getFontSize()).toBe(13);
  });
});
