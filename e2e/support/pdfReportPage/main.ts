// A page that runs the PDF report export in the browser against the host's
// real services, for the end-to-end test: one portfolio with every section
// and a comparison with a second one.

import { asset, expense, income, liability } from '../../../ui/shared/analytics/__fixtures__/records';
import { computeSummary } from '../../../ui/shared/analytics';
import { buildPortfolioMetrics, compareAssets, comparePortfolios } from '../../../ui/shared/comparison';
import type { Portfolio } from '../../../ui/shared/domain';
import { exportPdfReport, type ExportResult, type PasswordProtectionSettings } from '../../../ui/export/pdfReport';

declare global {
  interface Window {
    runPdfExport?: (protection: PasswordProtectionSettings) => Promise<ExportResult>;
  }
}

const at = new Date('2026-12-14T12:00:00.000Z');
const portfolioNamed = (name: string, id: string): Portfolio => ({
  id,
  name,
  baseCurrency: 'USD',
  ownerName: 'Ana M\u00FCller',
  isActive: true,
  isLocked: false,
  isImported: false,
  createdAt: at,
  updatedAt: at,
  asOfDate: at,
  philanthropyPercent: 2.5,
});

const current = portfolioNamed('Family \u201C2026\u201D', '00000000-0000-4000-8000-0000000000a1');
const earlier = portfolioNamed('Family 2025', '00000000-0000-4000-8000-0000000000a2');
const rates = { USD: 1, EUR: 0.9 };

const assets = [
  asset({ category: 'CASH', description: 'Checking', marketValue: 12000, liquidity: 'LIQUID', annualIncome: 300 }),
  asset({ category: 'STOCKS', description: 'Euro shares', marketValue: 9000, currency: 'EUR', liquidity: 'LIQUID' }),
  asset({
    category: 'REAL_ESTATE',
    description: 'Home',
    marketValue: 450000,
    associatedDebt: 200000,
    annualExpense: 4000,
  }),
  asset({ category: 'USE_ASSETS', description: 'Car', marketValue: 30000 }),
];
const liabilities = [liability({ name: 'Car loan', currentBalance: 15000, interestRate: 4.25, monthlyPayment: 450 })];
const incomes = [income({ name: 'Salary', amount: 9000, frequency: 'MONTHLY' })];
const expenses = [expense({ name: 'Rent', amount: 2000, frequency: 'MONTHLY' })];
const earlierAssets = [asset({ category: 'CASH', description: 'Checking', marketValue: 8000, liquidity: 'LIQUID' })];

const summary = computeSummary(assets, liabilities, incomes, expenses, undefined, 'USD', rates);
const earlierSummary = computeSummary(earlierAssets, [], [], []);

window.runPdfExport = (protection) =>
  exportPdfReport({ portfolio: current, assets, liabilities, incomes, expenses, summary }, protection, rates, {
    result: comparePortfolios(
      buildPortfolioMetrics(current.id, summary, current),
      buildPortfolioMetrics(earlier.id, earlierSummary, earlier),
    ),
    assetDiffs: compareAssets(assets, earlierAssets, 'USD', rates),
    comparisonPortfolio: earlier,
    comparisonSummary: earlierSummary,
  });
