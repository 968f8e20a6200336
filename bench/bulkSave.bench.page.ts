// Runs inside a window build around this page for bulk_save.bench.mjs: with
// a key set, a bulk grid's save of new assets through the record page's bulk
// save handler and the store, into a fresh current portfolio each time,
// against its floor: the same rows' column values, built and encrypted
// beforehand, sent as the same batched INSERTs in one transaction over the
// window's bridge. Interleaved pairs per row count; reports every figure.

import { deriveKey, keySession } from '../ui/services/crypto';
import { encryptRecords } from '../ui/services/crypto/encryptedRecord';
import { databaseService, getDatabase, initializeDatabase } from '../ui/services/database';
import { inTransaction } from '../ui/services/database/connection';
import { assetToRow } from '../ui/services/database/rowMapping';
import { ASSET_COLUMNS, insertStatements, valuesOf } from '../ui/services/database/statements';
import { runBulkSave } from '../ui/shared/forms/bulkSave';
import { createPortfolioStore } from '../ui/shared/store/portfolioStore';
import { benchAsset, benchPortfolio } from './benchPortfolio';

export interface BulkBenchInput {
  rowCounts: number[];
  pairs: number;
}

export interface BulkBenchFigures {
  rows: number;
  ours: number[];
  floor: number[];
}

const asOfDate = new Date('2026-03-01T00:00:00Z');

/** What the asset grid hands over: each row as a record without the stored fields. */
function gridRecords(rows: number) {
  return Array.from({ length: rows }, (_, i) => {
    const { id: _id, createdAt: _created, updatedAt: _updated, portfolioId: _portfolio, ...record } = benchAsset('', i);
    return record;
  });
}

async function timed(work: () => Promise<unknown>): Promise<number> {
  const started = performance.now();
  await work();
  return performance.now() - started;
}

async function oursOnce(rows: number): Promise<number> {
  const store = createPortfolioStore(databaseService);
  const portfolio = await store.getState().createPortfolio({ name: 'Bulk', baseCurrency: 'USD', asOfDate });
  await store.getState().selectPortfolio(portfolio.id);
  const { saveAssetBatch } = store.getState();
  const entries = gridRecords(rows);
  let created = 0;
  const ms = await timed(async () => {
    const result = await runBulkSave({
      entries,
      isEditMode: false,
      portfolioId: portfolio.id,
      actions: { saveBatch: saveAssetBatch },
      pluralNoun: 'assets',
    });
    created = result.created;
  });
  if (created !== rows || store.getState().assets.length !== rows) throw new Error('the bulk save lost rows');
  return ms;
}

async function floorOnce(rows: number): Promise<number> {
  const { portfolio } = benchPortfolio(0);
  await databaseService.savePortfolio(portfolio);
  const plain = Array.from({ length: rows }, (_, i) => assetToRow(benchAsset(portfolio.id, i)));
  const statements = insertStatements(
    'assets',
    ASSET_COLUMNS,
    encryptRecords('assets', plain, keySession.current()).map((row) => valuesOf(row, ASSET_COLUMNS)),
  );
  const db = await getDatabase();
  return timed(() =>
    inTransaction(db, async (tx) => {
      for (const { query, values: row } of statements) await tx.execute(query, row);
    }),
  );
}

async function run({ rowCounts, pairs }: BulkBenchInput): Promise<BulkBenchFigures[]> {
  await initializeDatabase();
  keySession.open(await deriveKey('258013', 'AAECAwQFBgcICQoLDA0ODw=='));
  const figures: BulkBenchFigures[] = [];
  for (const rows of rowCounts) {
    const measured: BulkBenchFigures = { rows, ours: [], floor: [] };
    for (let pair = 0; pair < pairs; pair += 1) {
      measured.ours.push(await oursOnce(rows));
      measured.floor.push(await floorOnce(rows));
    }
    figures.push(measured);
  }
  return figures;
}

declare global {
  interface Window {
    bulkBench?: { run: typeof run };
  }
}

window.bulkBench = { run };
