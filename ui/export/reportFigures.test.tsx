// @vitest-environment jsdom
// The PDF report and the slide deck read back with outside readers
// (pdftotext, an XML parser of the slides), figure by figure against the
// dashboard's cards drawn from the same summary: one label, one figure.
import { cleanup, render } from '@testing-library/react';
import { unzipSync, strFromU8 } from 'fflate';
import { afterEach, describe, expect, it } from 'vitest';

import { computeSummary, netWorthPercentInUseAssets, type PortfolioSummary } from '../shared/analytics';
import type { Asset, Expense, Income, Liability } from '../shared/domain';
import { AllocationCard } from '../views/Dashboard/AllocationCard';
import { SummaryCards } from '../views/Dashboard/SummaryCards';
import { asset, expense, income, liability, pdfPages, portfolio } from './pdf/__fixtures__/reportFixtures';
import { buildPdfReportDocument, toUint8Array } from './pdfReport';
import { generatePptxPresentation } from './slideDeck';

afterEach(cleanup);

interface Items {
  assets: Asset[];
  liabilities: Liability[];
  incomes: Income[];
  expenses: Expense[];
}

// Each figure: its label on the dashboard, in the PDF and in the deck.
const FIGURES: readonly (readonly [string, string, string])[] = [
  ['Total Assets', 'Total Assets', 'Total Assets'],
  ['Total Liabilities', 'Total Liabilities', 'Total Liabilities'],
  ['Net Worth', 'Net Worth', 'Net Worth'],
  ['Total Income', 'Total Income', 'Annual Income'],
  ['Total Expenses', 'Total Expenses', 'Annual Expenses'],
  ['Net Cash Flow', 'Net Cash Flow', 'Net Cash Flow'],
  ['Liquid Assets', 'Liquid Assets', 'Liquid Assets'],
  ['Illiquid Assets', 'Illiquid Assets', 'Illiquid Assets'],
  ['Liquidity Ratio', 'Liquidity Ratio', 'Liquidity Ratio'],
  ['Debt-to-Asset Ratio', 'Debt-to-Asset Ratio', 'Debt-to-Asset Ratio'],
  ['Debt-to-Equity Ratio', 'Debt-to-Equity Ratio', 'Debt-to-Equity Ratio'],
  ['Use Assets', 'USE ASSETS (% OF NET WORTH)', 'Use Assets'],
];

/** One figure in one form: a whole amount (parentheses give its size) or a percentage or "N/A" as written. */
function canonical(text: string): string {
  const trimmed = text.trim();
  if (trimmed.endsWith('%') || trimmed === 'N/A') return trimmed;
  const amount = Number(trimmed.replace(/[$,()\s]/g, ''));
  return String(Math.round(amount));
}

function dashboardFigures(summary: PortfolioSummary): Map<string, string> {
  const { container } = render(
    <>
      <SummaryCards summary={summary} currency="USD" />
      <AllocationCard
        allocation={{ entries: [], total: 0, leftOut: 0 }}
        useAssets={{ value: summary.useAssetsValue, percentage: netWorthPercentInUseAssets(summary) }}
        philanthropyPercent={undefined}
        currency="USD"
      />
    </>,
  );
  const figures = new Map<string, string>();
  for (const row of container.querySelectorAll('.row, .total-row')) {
    const [label, value] = [...row.children].map((cell) => cell.textContent ?? '');
    figures.set(label!.replace(/ \(\d+\)$/, ''), value!);
  }
  const share = container.querySelector('.use-assets-line .allocation-extra-share')?.textContent;
  if (share) figures.set('Use Assets', share.replace(' of net worth', ''));
  return figures;
}

async function pdfText(items: Items, summary: PortfolioSummary): Promise<string> {
  const doc = await buildPdfReportDocument({
    portfolio: portfolio(),
    ...items,
    summary,
    exchangeRates: {},
    comparison: null,
  });
  return pdfPages(toUint8Array(doc.output('arraybuffer'))).join('\n');
}

function pdfFigure(text: string, label: string): string {
  // The use-asset box puts its caption above its percentage.
  const pattern =
    label === 'USE ASSETS (% OF NET WORTH)'
      ? /USE ASSETS \(% OF NET WORTH\)[^\n]*\n\s*(\S+)/
      : new RegExp(`^\\s*${label.replace(/[()]/g, '\\$&')}\\s{2,}(\\S+)\\s*$`, 'm');
  return pattern.exec(text)?.[1] ?? `no ${label}`;
}

/** Every table row of every slide, its cells' texts, through an XML parser. */
async function deckRows(items: Items, summary: PortfolioSummary): Promise<string[][]> {
  const bytes = await generatePptxPresentation({ portfolio: portfolio(), ...items, summary });
  const parts = unzipSync(bytes);
  const rows: string[][] = [];
  for (const [name, data] of Object.entries(parts)) {
    if (!/^ppt\/slides\/slide\d+\.xml$/.test(name)) continue;
    const xml = new DOMParser().parseFromString(strFromU8(data), 'application/xml');
    expect(xml.getElementsByTagName('parsererror')).toHaveLength(0);
    for (const row of xml.getElementsByTagName('a:tr')) {
      rows.push(
        [...row.getElementsByTagName('a:tc')].map((cell) =>
          [...cell.getElementsByTagName('a:t')].map((t) => t.textContent).join(''),
        ),
      );
    }
  }
  return rows;
}

// The portfolio: 40,370 of use assets, 306,341 of assets and 286,470 of net worth; and a negative one.
const CASES: readonly (readonly [string, Items])[] = [
  [
    'a portfolio with use assets and associated debt',
    {
      assets: [
        asset({ category: 'CASH', marketValue: 100_000, liquidity: 'LIQUID' }),
        asset({ category: 'REAL_ESTATE', marketValue: 165_971, associatedDebt: 9_871, annualIncome: 6_000 }),
        asset({ category: 'USE_ASSETS', marketValue: 40_370 }),
      ],
      liabilities: [liability({ currentBalance: 10_000 })],
      incomes: [income({ amount: 7_000, frequency: 'MONTHLY' })],
      expenses: [expense({ amount: 2_500, frequency: 'MONTHLY' })],
    },
  ],
  [
    'a negative net worth',
    {
      assets: [
        asset({ category: 'CASH', marketValue: 10_000, liquidity: 'LIQUID' }),
        asset({ category: 'USE_ASSETS', marketValue: 2_000 }),
      ],
      liabilities: [liability({ currentBalance: 60_000 })],
      incomes: [],
      expenses: [],
    },
  ],
];

describe('the PDF and the deck against the dashboard', () => {
  it.each(CASES)('%s', async (_, items) => {
    const summary = computeSummary(items.assets, items.liabilities, items.incomes, items.expenses);
    const dashboard = dashboardFigures(summary);
    const pdf = await pdfText(items, summary);
    const rows = await deckRows(items, summary);
    const deckFigure = (label: string): string => {
      const row = rows.find((cells) => cells[0] === label);
      // The allocation slide's use-asset row ends with its share; the summary rows hold one value.
      return row ? row[row.length - 1]! : `no ${label}`;
    };
    for (const [onDashboard, inPdf, inDeck] of FIGURES) {
      const shown = dashboard.get(onDashboard);
      expect(shown, onDashboard).toBeDefined();
      expect(canonical(pdfFigure(pdf, inPdf)), `PDF ${inPdf}`).toBe(canonical(shown!));
      expect(canonical(deckFigure(inDeck)), `deck ${inDeck}`).toBe(canonical(shown!));
    }
  });
});
