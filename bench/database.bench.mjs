// Database benchmark: a portfolio of 5,000 assets and 1,000 of each other
// item kind, read back and written to with an encryption key, through
// ridgeward-devhost from Chromium. Prints milliseconds; asserts nothing.
//
// Also times a bulk grid's save of new rows through the store, and its
// edit-mode save as one batch against one store action per row (interleaved).
//
//   node bench/database.bench.mjs [--assets N] [--others N] [--bulk N] [--edit N] [--rounds N]

import { numberOption, onHostPage, pageBundle } from './benchHost.mjs';

const counts = {
  assets: numberOption('assets', 5000),
  others: numberOption('others', 1000),
  bulk: numberOption('bulk', 500),
  edit: numberOption('edit', 160),
};
const rounds = numberOption('rounds', 7);

function median(values) {
  return [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `median ${median.toFixed(1)} ms, min ${sorted[0].toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms (${values.length} runs)`;
}

await onHostPage(async (page, host) => {
  await page.addScriptTag({ content: await pageBundle('bench/database.bench.page.ts', 'databaseBenchBundle') });
  const setup = await page.evaluate(
    ([origin, token, sizes]) => window.databaseBench.setup(origin, token, sizes),
    [host.origin, host.token, counts],
  );
  const reads = [];
  for (let i = 0; i < rounds; i++) reads.push(await page.evaluate(() => window.databaseBench.readPortfolio()));
  const selects = [];
  for (let i = 0; i < rounds; i++) selects.push(await page.evaluate(() => window.databaseBench.selectOnly()));
  const bulk = [];
  for (let i = 0; i < rounds; i++)
    bulk.push(await page.evaluate((rows) => window.databaseBench.bulkCreate(rows), counts.bulk));
  const batchEdits = [];
  const perRowEdits = [];
  for (let i = 0; i < Math.max(5, rounds); i++) {
    batchEdits.push(await page.evaluate((rows) => window.databaseBench.bulkEdit(rows, false), counts.edit));
    perRowEdits.push(await page.evaluate((rows) => window.databaseBench.bulkEdit(rows, true), counts.edit));
  }
  const saves = [];
  for (let i = 0; i < rounds * 3; i++) saves.push(await page.evaluate(() => window.databaseBench.saveOneAsset()));
  console.log(`portfolio: ${counts.assets} assets, ${counts.others} liabilities, incomes and expenses each; key set`);
  console.log(`derive key (PBKDF2, 100000 iterations): ${setup.deriveMs.toFixed(1)} ms`);
  console.log(`write the portfolio (one import transaction): ${setup.importMs.toFixed(1)} ms`);
  console.log(`read the portfolio and its four item lists: ${summary(reads)}`);
  console.log(`  of which the same rows fetched without decryption: ${summary(selects)}`);
  console.log(`save one asset into it: ${summary(saves)}`);
  console.log(
    `bulk grid save of ${counts.bulk} new assets through the store (one transaction, no read-back): ${summary(bulk)}`,
  );
  console.log(`bulk grid edit of ${counts.edit} stored assets (a tenth deleted), one batch: ${summary(batchEdits)}`);
  console.log(`  the same as one store action per row: ${summary(perRowEdits)}`);
  console.log(`  ratio of the medians (per row / batch): ${(median(perRowEdits) / median(batchEdits)).toFixed(1)}x`);
});
