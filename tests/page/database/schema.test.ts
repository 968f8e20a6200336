import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import {
  ALLOWED_COLUMNS,
  closeDatabase,
  databaseService,
  getDatabase,
  initializeDatabase,
} from '../../../ui/services/database';
import { invoke } from '../../../ui/services/bridge';
import type { CapitalGainsTaxRateRow } from '../../../ui/services/database/rows';
import { DEFAULT_CAPITAL_GAINS_TAX_RATES } from '../../../ui/shared/analytics';
import { startDevhost, testEndpoint, type Devhost } from '../devhost';
import { freshDatabase, sqlLogMark, sqlSentSince } from '../state/support';
import { rawExecute, rawRows, sqliteCli } from './fixtures';
import { requestAddress } from '../requestAddress';

// A home of our own, so the host can be restarted on the same files.
const home = mkdtempSync(join(tmpdir(), 'rw-schema-'));
let host: Devhost;

beforeAll(async () => {
  host = await startDevhost({ home });
});
afterAll(async () => {
  await closeDatabase();
  await host.stop();
  rmSync(home, { recursive: true, force: true });
});
beforeEach(() => freshDatabase(host));

async function columnsOf(table: string): Promise<string[]> {
  const db = await getDatabase();
  const rows = await db.select<{ name: string }>(`SELECT name FROM pragma_table_info('${table}')`);
  return rows.map((row) => row.name);
}

describe('initializeDatabase', () => {
  it('gives the same schema and 32 seed rows after a second start on the same file', async () => {
    await closeDatabase();
    await host.stop();
    host = await startDevhost({ home });
    await initializeDatabase();
    const tables = sqliteCli<{ name: string }>(
      host,
      "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid",
    );
    expect(tables.map((table) => table.name)).toEqual([
      'portfolios',
      'assets',
      'liabilities',
      'incomes',
      'expenses',
      'exchange_rates',
      'capital_gains_tax_rates',
      'app_settings',
      'lock_material',
    ]);
    for (const [table, columns] of Object.entries(ALLOWED_COLUMNS)) expect(await columnsOf(table)).toEqual(columns);
    const seeds = sqliteCli<CapitalGainsTaxRateRow>(host, 'SELECT * FROM capital_gains_tax_rates ORDER BY rowid');
    expect(seeds).toHaveLength(32);
    expect(seeds[0]).toEqual({ currency_code: 'USD', tax_rate: 0.238, country_name: 'United States' });
    expect(seeds[31]).toEqual({ currency_code: 'TRY', tax_rate: 0, country_name: 'Turkey' });
    // The analytics' default rates are the seeded ones.
    expect(Object.fromEntries(seeds.map((seed) => [seed.currency_code, seed.tax_rate]))).toEqual({
      ...DEFAULT_CAPITAL_GAINS_TAX_RATES,
    });
    const indexes = sqliteCli<{ name: string }>(
      host,
      "SELECT name FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%' ORDER BY rowid",
    );
    expect(indexes.map((index) => index.name)).toEqual([
      'idx_assets_portfolio',
      'idx_liabilities_portfolio',
      'idx_incomes_portfolio',
      'idx_expenses_portfolio',
    ]);
  });

  it('keeps an edited seed row as it is', async () => {
    await rawExecute("UPDATE capital_gains_tax_rates SET tax_rate = 0.5 WHERE currency_code = 'USD'");
    await initializeDatabase();
    expect(await rawRows('capital_gains_tax_rates', "WHERE currency_code = 'USD'")).toEqual([
      { currency_code: 'USD', tax_rate: 0.5, country_name: 'United States' },
    ]);
  });

  it('upgrades a database of the old shape: added columns, retired categories renamed', async () => {
    for (const table of ['assets', 'liabilities', 'incomes', 'expenses', 'portfolios'])
      await rawExecute(`DROP TABLE ${table}`);
    await rawExecute(
      "CREATE TABLE portfolios (id TEXT PRIMARY KEY, name TEXT NOT NULL, description TEXT, currency TEXT NOT NULL DEFAULT 'USD', created_at TEXT NOT NULL, updated_at TEXT NOT NULL)",
    );
    await rawExecute(
      "CREATE TABLE assets (id TEXT PRIMARY KEY, portfolio_id TEXT NOT NULL, description TEXT NOT NULL, category TEXT NOT NULL, asset_type TEXT, liquidity TEXT NOT NULL DEFAULT 'ILLIQUID', ownership_percentage REAL, cost REAL, associated_debt REAL, annual_income REAL, annual_expense REAL, market_value REAL NOT NULL, equity_market_value REAL, currency TEXT NOT NULL DEFAULT 'USD', notes TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, FOREIGN KEY (portfolio_id) REFERENCES portfolios(id) ON DELETE CASCADE)",
    );
    await rawExecute(
      "CREATE TABLE liabilities (id TEXT PRIMARY KEY, portfolio_id TEXT NOT NULL, description TEXT NOT NULL, category TEXT NOT NULL, original_balance REAL NOT NULL, current_balance REAL NOT NULL, interest_rate REAL, monthly_payment REAL, maturity_date TEXT, currency TEXT NOT NULL DEFAULT 'USD', notes TEXT, created_at TEXT NOT NULL, updated_at TEXT NOT NULL, FOREIGN KEY (portfolio_id) REFERENCES portfolios(id) ON DELETE CASCADE)",
    );
    const at = '2025-05-05T05:05:05.005Z';
    await rawExecute('INSERT INTO portfolios VALUES ($1, $2, NULL, $3, $4, $4)', ['p-old', 'Old', 'USD', at]);
    const categories = ['OPERATING_COMPANIES', 'BONDS', 'ALTERNATIVES', 'CASH'];
    for (const [index, category] of categories.entries()) {
      await rawExecute(
        'INSERT INTO assets (id, portfolio_id, description, category, market_value, created_at, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $6)',
        [`a${index}`, 'p-old', `Asset ${index}`, category, 10, at],
      );
    }
    await rawExecute(
      'INSERT INTO liabilities (id, portfolio_id, description, category, original_balance, current_balance, created_at, updated_at) VALUES ($1, $2, $3, $4, 0, 5, $5, $5)',
      ['l-old', 'p-old', 'Card', 'DEBT', at],
    );

    await initializeDatabase();

    for (const [table, columns] of Object.entries(ALLOWED_COLUMNS)) expect(await columnsOf(table)).toEqual(columns);
    expect((await databaseService.getAssets('p-old')).map((asset) => [asset.id, asset.category])).toEqual([
      ['a0', 'BUSINESS_OWNERSHIP'],
      ['a3', 'CASH'],
      ['a1', 'FIXED_INCOME'],
      ['a2', 'HEDGE_FUNDS'],
    ]);
    const [asset] = await rawRows('assets', "WHERE id = 'a0'");
    expect(asset?.asset_type_description).toBeNull();
    const portfolio = await databaseService.getPortfolio('p-old');
    expect(portfolio).toEqual({
      id: 'p-old',
      name: 'Old',
      baseCurrency: 'USD',
      isActive: true,
      isLocked: false,
      isImported: false,
      createdAt: new Date(at),
      updatedAt: new Date(at),
      asOfDate: new Date(at),
    });
    const [liability] = await databaseService.getLiabilities('p-old');
    expect(liability).toMatchObject({ name: 'Card', interestType: 'FIXED', originalBalance: 0, currentBalance: 5 });
    expect(liability).not.toHaveProperty('description');
  });

  it('creates no migration table and touches no row without a key', async () => {
    await rawExecute(
      "INSERT INTO portfolios (id, name, currency, created_at, updated_at) VALUES ('p', 'Plain', 'USD', 'x', 'x')",
    );
    await initializeDatabase();
    expect(sqliteCli(host, "SELECT name FROM sqlite_master WHERE name = 'migration_metadata'")).toEqual([]);
    expect(await rawRows('portfolios')).toMatchObject([{ name: 'Plain' }]);
  });

  it('rejects when appending a column fails for another reason than an existing column', async () => {
    await rawExecute('ALTER TABLE assets DROP COLUMN asset_type_description');
    // The table turns into a view right before the ALTER, inside the set-up's transaction, which undoes it.
    const realFetch = globalThis.fetch;
    globalThis.fetch = async (input, init) => {
      if (typeof init?.body === 'string' && init.body.includes('ADD COLUMN asset_type_description')) {
        // Past the connection's gate, which holds statements back while the transaction runs.
        const db = (await getDatabase()).db;
        for (const query of ['DROP TABLE assets', 'CREATE VIEW assets AS SELECT 1 AS id'])
          await invoke('plugin:sql|execute', { db, query, values: [] });
      }
      return realFetch(input, init);
    };
    try {
      await expect(initializeDatabase()).rejects.toThrow(/Cannot add a column to a view/);
      const log = (await testEndpoint(host, '/__test/log')) as { command: string; args: { query?: string } }[];
      const lastStatement = log
        .filter((entry) => entry.command === 'plugin:sql|execute' && entry.args.query !== 'ROLLBACK')
        .at(-1);
      expect(lastStatement?.args.query).toBe('ALTER TABLE assets ADD COLUMN asset_type_description TEXT');
    } finally {
      globalThis.fetch = realFetch;
    }
    expect(await columnsOf('assets')).toContain('notes');
  });

  // Guards against a start that meets another program's write lock ending on "database is locked" at once.
  it('waits for a write lock that another program holds, and sets up once it is let go', async () => {
    const mark = await sqlLogMark();
    await closeDatabase();
    const holder = spawn('sqlite3', [join(host.appData, 'ridgeward.db')], { stdio: ['pipe', 'pipe', 'inherit'] });
    const held = new Promise((done) => holder.stdout.once('data', done));
    const ended = new Promise((done) => holder.once('exit', done));
    holder.stdin.write(
      ".timeout 5000\nBEGIN IMMEDIATE; INSERT INTO app_settings (key, value) VALUES ('held', 'by another program'); SELECT 'held';\n",
    );
    await held;
    const setUp = expect(initializeDatabase()).resolves.toBeUndefined();
    try {
      // Let go only once the set-up's transaction has reached the host, which then waits for the lock.
      await vi.waitFor(async () => expect(await sqlSentSince(host, mark)).toContain('BEGIN IMMEDIATE'), {
        timeout: 20_000,
        interval: 20,
      });
    } finally {
      holder.stdin.end('COMMIT;\n');
    }
    await setUp;
    await ended;
    expect(sqliteCli(host, "SELECT value FROM app_settings WHERE key = 'held'")).toEqual([
      { value: 'by another program' },
    ]);
  });

  // Guards against a new file costing one ALTER TABLE (a round trip and a schema rewrite) per added column.
  it('creates the tables of a new file with their added columns, sending no ALTER TABLE', async () => {
    for (const table of ['assets', 'liabilities', 'incomes', 'expenses', 'portfolios', 'exchange_rates'])
      await rawExecute(`DROP TABLE ${table}`);
    const mark = await sqlLogMark();
    await initializeDatabase();
    const sent = await sqlSentSince(host, mark);
    expect(sent.filter((query) => query.startsWith('CREATE TABLE'))).toHaveLength(6);
    expect(sent.filter((query) => query.startsWith('ALTER'))).toEqual([]);
    for (const [table, columns] of Object.entries(ALLOWED_COLUMNS)) expect(await columnsOf(table)).toEqual(columns);
  });

  // Guards against the set-up costing one round trip and one journal sync per
  // statement: a failing ALTER for every added column, 32 seed INSERTs.
  it('sets up the schema in one transaction of few statements, with no ALTER when the columns are there', async () => {
    const db = await getDatabase();
    await db.select("SELECT 'set-up starts' AS mark");
    await initializeDatabase();
    const log = (await testEndpoint(host, '/__test/log')) as { command: string; args: { query?: string } }[];
    const from = log.map((entry) => entry.args.query).lastIndexOf("SELECT 'set-up starts' AS mark");
    const sent = log
      .slice(from + 1)
      .filter((entry) => entry.command.startsWith('plugin:sql|'))
      .map((entry) => entry.args.query);
    expect(sent[0]).toBe('BEGIN IMMEDIATE');
    expect(sent.at(-1)).toBe('COMMIT');
    expect(sent.filter((query) => /^(BEGIN|COMMIT|ROLLBACK)/.test(query ?? ''))).toEqual(['BEGIN IMMEDIATE', 'COMMIT']);
    expect(sent.filter((query) => query?.startsWith('ALTER'))).toEqual([]);
    expect(sent.length).toBeLessThanOrEqual(20);
  });

  // Guards against a start killed part-way leaving a half-upgraded file.
  it.each([2, 3, 4, 5])(
    'a start killed before its set-up statement %i leaves the old file whole, and the next start upgrades it',
    async (killAt) => {
      await rawExecute('ALTER TABLE assets DROP COLUMN asset_type_description');
      await rawExecute(
        "INSERT INTO portfolios (id, name, currency, created_at, updated_at) VALUES ('p', 'P', 'USD', 'x', 'x')",
      );
      await rawExecute(
        "INSERT INTO assets (id, portfolio_id, description, category, market_value, created_at, updated_at) VALUES ('a', 'p', 'd', 'BONDS', 1, 'x', 'x')",
      );
      await rawExecute("DELETE FROM capital_gains_tax_rates WHERE currency_code = 'EUR'");
      const before = sqliteCli(host, 'SELECT * FROM assets');

      const realFetch = globalThis.fetch;
      let statements = 0;
      globalThis.fetch = async (input, init) => {
        if (requestAddress(input).includes('sql%7Cexecute') && (statements += 1) === killAt) {
          host.process.kill('SIGKILL');
          await new Promise((done) => host.process.once('exit', done));
        }
        return realFetch(input, init);
      };
      try {
        await expect(initializeDatabase()).rejects.toBeDefined();
      } finally {
        globalThis.fetch = realFetch;
      }
      await closeDatabase().catch(() => undefined);
      host = await startDevhost({ home });

      expect(sqliteCli(host, 'PRAGMA integrity_check')).toEqual([{ integrity_check: 'ok' }]);
      expect(sqliteCli(host, 'SELECT * FROM assets')).toEqual(before);
      expect(sqliteCli(host, "SELECT count(*) AS n FROM capital_gains_tax_rates WHERE currency_code = 'EUR'")).toEqual([
        { n: 0 },
      ]);
      await initializeDatabase();
      expect(sqliteCli(host, 'SELECT category, asset_type_description FROM assets')).toEqual([
        { category: 'FIXED_INCOME', asset_type_description: null },
      ]);
      expect(sqliteCli(host, "SELECT count(*) AS n FROM capital_gains_tax_rates WHERE currency_code = 'EUR'")).toEqual([
        { n: 1 },
      ]);
    },
  );

  it('cascades a portfolio delete to all four item tables', async () => {
    await rawExecute(
      "INSERT INTO portfolios (id, name, currency, created_at, updated_at) VALUES ('p', 'P', 'USD', 'x', 'x')",
    );
    await rawExecute(
      "INSERT INTO assets (id, portfolio_id, description, category, market_value, created_at, updated_at) VALUES ('a', 'p', 'd', 'CASH', 1, 'x', 'x')",
    );
    await rawExecute(
      "INSERT INTO liabilities (id, portfolio_id, description, category, original_balance, current_balance, created_at, updated_at) VALUES ('l', 'p', 'd', 'DEBT', 1, 1, 'x', 'x')",
    );
    await rawExecute(
      "INSERT INTO incomes (id, portfolio_id, description, category, amount, created_at, updated_at) VALUES ('i', 'p', 'd', 'SALARY', 1, 'x', 'x')",
    );
    await rawExecute(
      "INSERT INTO expenses (id, portfolio_id, description, category, amount, created_at, updated_at) VALUES ('e', 'p', 'd', 'FOOD', 1, 'x', 'x')",
    );
    await databaseService.deletePortfolio('p');
    for (const table of ['assets', 'liabilities', 'incomes', 'expenses']) expect(await rawRows(table)).toEqual([]);
  });
});

describe('closeDatabase', () => {
  it('does nothing without a connection', async () => {
    await closeDatabase();
    await expect(closeDatabase()).resolves.toBeUndefined();
  });
});
