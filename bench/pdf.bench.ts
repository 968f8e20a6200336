// Laying out and rendering the PDF report of a large portfolio: 1,000 assets
// in every category and 200 each of liabilities, incomes and expenses, in
// three currencies with a rate map.
// Run: npx vitest bench --run bench/pdf.bench.ts
// Prints the time per report (ms) and the report's size and page count.

import { bench, describe } from 'vitest';

import { asset, expense, income, liability } from '../ui/shared/analytics/__fixtures__/records';
import { computeSummary } from '../ui/shared/analytics';
import { ASSET_CATEGORIES, type CurrencyCode } from '../ui/shared/domain';
import { buildPdfReportDocument, toUint8Array } from '../ui/export/pdfReport';
import { portfolio } from '../ui/export/pdf/__fixtures__/reportFixtures';

const CURRENCIES: CurrencyCode[] = ['USD', 'EUR', 'GBP'];
const rates = { USD: 1, EUR: 0.9, GBP: 0.8 };
const currencyOf = (i: number): CurrencyCode => CURRENCIES[i % CURRENCIES.length]!;

const assets = Array.from({ length: 1000 }, (_, i) =>
  asset({
    category: ASSET_CATEGORIES[i % ASSET_CATEGORIES.length]!,
    description: `Holding number ${i + 1} with a longer description`,
    marketValue: 1000 + i,
    annualIncome: i % 3 === 0 ? 50 : undefined,
    annualExpense: i % 5 === 0 ? 20 : undefined,
    currency: currencyOf(i),
  }),
);
const liabilities = Array.from({ length: 200 }, (_, i) =>
  liability({
    name: `Loan ${i + 1}`,
    currentBalance: 5000 + i,
    interestRate: 3.5,
    monthlyPayment: 90,
    currency: currencyOf(i),
  }),
);
const incomes = Array.from({ length: 200 }, (_, i) =>
  income({ name: `Income ${i + 1}`, amount: 100 + i, frequency: 'MONTHLY', currency: currencyOf(i) }),
);
const expenses = Array.from({ length: 200 }, (_, i) =>
  expense({ name: `Expense ${i + 1}`, amount: 50 + i, currency: currencyOf(i) }),
);
const owner = portfolio({ philanthropyPercent: 3 });
const summary = computeSummary(assets, liabilities, incomes, expenses, undefined, 'USD', rates);

const reportInput = { portfolio: owner, assets, liabilities, incomes, expenses, summary, exchangeRates: rates };

async function report(): Promise<Uint8Array> {
  return toUint8Array((await buildPdfReportDocument(reportInput)).output('arraybuffer'));
}

const sample = await buildPdfReportDocument(reportInput);
console.log(
  `report: ${sample.getNumberOfPages()} pages, ${(toUint8Array(sample.output('arraybuffer')).byteLength / 1024).toFixed(0)} KiB`,
);

describe('PDF report', () => {
  bench(
    'build and render',
    async () => {
      await report();
    },
    { iterations: 5 },
  );
});
