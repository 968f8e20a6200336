// Building and opening a backup of 50 portfolios with 200 items each, and
// refusing a hostile one whose data.enc unpacks to 256 MiB from 256 KiB.
// Run: npx vitest bench --run bench/package.bench.ts
// Prints the time of each operation (ms) and the size of the backup file;
// for the hostile file, interleaved pairs of the refusal and of its floor
// (decoding the file and walking its ZIP directory without unpacking).

import { unzipSync, zipSync, strToU8 } from 'fflate';
import { bench, describe } from 'vitest';

import { exportBulkBackup, importBulkBackup } from '../ui/export/encryptedPackage';
import { bytesToBase64, paddedBase64ToBytes } from '../ui/shared/codec';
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

/** A bulk backup whose data.enc is 256 MiB of zeros, deflated. */
function hostileBackup(): string {
  const metadata = JSON.stringify({ version: '1.1.0', isBulk: true, portfolioCount: 1, portfolioNames: ['Hostile'] });
  return bytesToBase64(
    zipSync({
      'metadata.json': [strToU8(metadata), { level: 0 }],
      'data.enc': [new Uint8Array(256 * 1024 * 1024), { level: 1 }],
      'salt.txt': [strToU8('AAAAAAAAAAAAAAAAAAAAAA=='), { level: 0 }],
      'iv.txt': [strToU8('AAAAAAAAAAAAAAAAAAAAAA=='), { level: 0 }],
    }),
  );
}

async function milliseconds(run: () => unknown): Promise<number> {
  const start = performance.now();
  await run();
  return performance.now() - start;
}

function spread(times: number[]): string {
  const sorted = [...times].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)] ?? NaN;
  return `median ${median.toFixed(2)} ms (min ${sorted[0]?.toFixed(2)}, max ${sorted.at(-1)?.toFixed(2)})`;
}

const hostile = hostileBackup();
const PAIRS = 7;
const refusal: number[] = [];
const floor: number[] = [];
for (let pair = 0; pair < PAIRS; pair++) {
  refusal.push(await milliseconds(() => importBulkBackup(hostile, PASSWORD)));
  floor.push(await milliseconds(() => unzipSync(paddedBase64ToBytes(hostile), { filter: () => false })));
}
const median = (times: number[]) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)] ?? NaN;
console.log(
  `hostile backup of ${Math.round((hostile.length * 3) / 4 / 1024)} KiB unpacking to 256 MiB, ${PAIRS} interleaved pairs:`,
);
console.log(`  refusal (ours): ${spread(refusal)}`);
console.log(`  floor (decode and walk the directory): ${spread(floor)}`);
console.log(`  ratio of medians: ${(median(refusal) / median(floor)).toFixed(2)}`);

describe('bulk backup, 50 portfolios x 200 items', () => {
  bench(
    'build',
    async () => {
      await exportBulkBackup(bundles, PASSWORD, { appVersion: '1.14.0' });
    },
    { iterations: 5, time: 0, warmupIterations: 1 },
  );

  bench(
    'open',
    async () => {
      const result = await importBulkBackup(archive, PASSWORD);
      if (!result.success) throw new Error(result.error);
    },
    { iterations: 5, time: 0, warmupIterations: 1 },
  );
});
