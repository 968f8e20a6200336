// Building and opening a backup of 50 portfolios with 200 items each.
// Run: npx vitest bench --run bench/package.bench.ts
// Prints the time of each operation (ms) and the size of the backup file.

import { bench, describe } from 'vitest';

import { exportBulkBackup, importBulkBackup } from '../ui/export/encryptedPackage';
import {
  makeAsset,
  makeBundle,
  makeExpense,
  makeIncome,
  makeLiability,
  PASSWORD,
} from '../ui/export/testing/packageFixtures';

const PORTFOLIOS = 50;
const ITEMS_PER_KIND = 50; // 4 kinds: 200 items per portfolio

const bundles = Array.from({ length: PORTFOLIOS }, (_, index) => {
  const bundle = makeBundle(`Portfolio ${index + 1}`, 0);
  const id = bundle.portfolio.id;
  const times = <T>(make: (i: number) => T) => Array.from({ length: ITEMS_PER_KIND }, (_, i) => make(i));
  return {
    ...bundle,
    assets: times((i) => makeAsset(id, i)),
    liabilities: times(() => makeLiability(id)),
    incomes: times(() => makeIncome(id)),
    expenses: times(() => makeExpense(id)),
  };
});

const archive = await exportBulkBackup(bundles, PASSWORD, { appVersion: '1.14.0' });
const fileBytes = Math.floor((archive.length * 3) / 4) - (archive.endsWith('==') ? 2 : archive.endsWith('=') ? 1 : 0);
console.log(
  `backup of ${PORTFOLIOS} portfolios x ${ITEMS_PER_KIND * 4} items: ${fileBytes} bytes ` +
    `(${(fileBytes / 1024 / 1024).toFixed(2)} MiB)`,
);

describe('bulk backup, 50 portfolios x 200 items', () => {
  bench('build', async () => {
    await exportBulkBackup(bundles, PASSWORD, { appVersion: '1.14.0' });
  }, { iterations: 5, time: 0, warmupIterations: 1 });

  bench('open', async () => {
    const result = await importBulkBackup(archive, PASSWORD);
    if (!result.success) throw new Error(result.error);
  }, { iterations: 5, time: 0, warmupIterations: 1 });
});
