// Summary benchmark: computeSummary over 10,000 assets and 1,000 each of
// liabilities, incomes and expenses spread over five currencies, with a
// rate map and a per-currency tax lookup, in Node, against a floor of one
// converting pass over the same items. Ours and the floor run alternately;
// prints the median, minimum and maximum milliseconds of each and the ratio
// of the medians; asserts nothing.
//
//   node bench/summary.bench.mjs [--assets N] [--others N] [--rounds N]

import { join } from 'node:path';
import { build } from 'vite';

import { numberOption, root } from './benchHost.mjs';

const counts = { assets: numberOption('assets', 10_000), others: numberOption('others', 1_000) };
const rounds = numberOption('rounds', 50);

// Bundled as the page build bundles it, so calls between modules are plain
// calls (a development module runner would route each through a getter).
async function bundle(entry) {
  const output = await build({
    configFile: false,
    root,
    logLevel: 'warn',
    build: { write: false, minify: false, lib: { entry: join(root, entry), formats: ['es'], fileName: 'bench' } },
  });
  const code = (Array.isArray(output) ? output[0] : output).output[0].code;
  return import(`data:text/javascript;base64,${Buffer.from(code).toString('base64')}`);
}

const analytics = await bundle('ui/shared/analytics/index.ts');
const domain = await bundle('ui/shared/domain/index.ts');

const currencies = ['USD', 'EUR', 'GBP', 'JPY', 'CHF'];
const rates = { USD: 1, EUR: 0.92, GBP: 0.79, JPY: 151.4, CHF: 0.88 };
const categories = domain.ASSET_CATEGORIES;
const at = new Date('2026-01-01T00:00:00.000Z');
// Records are written as whole literals, as the row mapping builds them; a
// spread with extra keys would make every record a slow object.
const currency = (i) => currencies[i % currencies.length];

const assets = Array.from({ length: counts.assets }, (_, i) => ({
  id: `asset-${i}`,
  portfolioId: 'bench',
  description: `Asset ${i}`,
  category: categories[i % categories.length],
  liquidity: i % 2 === 0 ? 'LIQUID' : 'ILLIQUID',
  marketValue: 1_000 + i,
  equityMarketValue: i % 7 === 0 ? 900 + i : undefined,
  cost: i % 3 === 0 ? undefined : 800 + (i % 400),
  associatedDebt: i % 5 === 0 ? 100 : undefined,
  annualIncome: i % 4 === 0 ? 50 - (i % 100) : undefined,
  annualExpense: i % 6 === 0 ? 20 : undefined,
  currency: currency(i),
  createdAt: at,
  updatedAt: at,
}));
const liabilities = Array.from({ length: counts.others }, (_, i) => ({
  id: `liability-${i}`,
  portfolioId: 'bench',
  name: `Liability ${i}`,
  category: domain.LIABILITY_CATEGORIES[i % domain.LIABILITY_CATEGORIES.length],
  currentBalance: 500 + i,
  interestType: 'FIXED',
  currency: currency(i),
  createdAt: at,
  updatedAt: at,
}));
const frequencies = ['ONE_TIME', 'MONTHLY', 'QUARTERLY', 'SEMI_ANNUAL', 'ANNUAL'];
const incomes = Array.from({ length: counts.others }, (_, i) => ({
  id: `income-${i}`,
  portfolioId: 'bench',
  name: `Income ${i}`,
  category: domain.INCOME_CATEGORIES[i % domain.INCOME_CATEGORIES.length],
  amount: 100 + i,
  frequency: frequencies[i % frequencies.length],
  isTaxable: true,
  currency: currency(i),
  createdAt: at,
  updatedAt: at,
}));
const expenses = Array.from({ length: counts.others }, (_, i) => ({
  id: `expense-${i}`,
  portfolioId: 'bench',
  name: `Expense ${i}`,
  category: domain.EXPENSE_CATEGORIES[i % domain.EXPENSE_CATEGORIES.length],
  amount: 40 + i,
  frequency: frequencies[i % frequencies.length],
  isDiscretionary: false,
  isDeductible: false,
  currency: currency(i),
  createdAt: at,
  updatedAt: at,
}));

const run = (currency, rateMap) =>
  analytics.computeSummary(
    assets,
    liabilities,
    incomes,
    expenses,
    analytics.getDefaultTaxRateForCurrency,
    currency,
    rateMap,
  );

// The floor: one pass over every item that converts its main amount into the
// base currency and adds it up; no summary can do less and still convert.
function floor(currency, rateMap) {
  let total = 0;
  for (const asset of assets)
    total += analytics.convertCurrency(asset.marketValue, asset.currency, currency, rateMap) ?? 0;
  for (const liability of liabilities)
    total += analytics.convertCurrency(liability.currentBalance, liability.currency, currency, rateMap) ?? 0;
  for (const income of incomes)
    total += analytics.convertCurrency(income.amount, income.currency, currency, rateMap) ?? 0;
  for (const expense of expenses)
    total += analytics.convertCurrency(expense.amount, expense.currency, currency, rateMap) ?? 0;
  return total;
}

function timed(call) {
  const start = performance.now();
  call();
  return performance.now() - start;
}

function spread(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return {
    median,
    text: `median ${median.toFixed(2)} ms  min ${sorted[0].toFixed(2)} ms  max ${sorted.at(-1).toFixed(2)} ms`,
  };
}

/** Ours and the floor alternately (A B A B ...), each pair on the same inputs. */
function measure(label, ours, floorCall) {
  // Warm-up.
  for (let i = 0; i < 5; i++) {
    ours();
    floorCall();
  }
  const a = [];
  const b = [];
  for (let i = 0; i < Math.max(5, rounds); i++) {
    a.push(timed(ours));
    b.push(timed(floorCall));
  }
  const mine = spread(a);
  const least = spread(b);
  console.log(label);
  console.log(`  computeSummary  ${mine.text}`);
  console.log(`  one-pass floor  ${least.text}`);
  console.log(`  ratio ${(mine.median / least.median).toFixed(2)}x`);
}

console.log(
  `computeSummary: ${counts.assets} assets, ${counts.others} each of liabilities, incomes, expenses; ${Math.max(5, rounds)} pairs, Node ${process.version}`,
);
measure(
  'mixed currencies, converted into EUR',
  () => run('EUR', rates),
  () => floor('EUR', rates),
);
measure(
  'mixed currencies, no rates (most left out)',
  () => run('EUR', {}),
  () => floor('EUR', {}),
);
const check = run('EUR', rates);
console.log(`(net worth ${check.netWorth.toFixed(0)} EUR, ${check.unconvertedItemCount} items unconverted)`);
