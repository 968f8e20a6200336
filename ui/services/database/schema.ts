// The database schema: tables in creation order, the columns that start-up
// migrations append to existing tables, indexes and seed rows. Statement
// text is built only from these fixed lists.

type ColumnDefinition = readonly [name: string, declaration: string];

interface TableDefinition {
  name: string;
  columns: readonly ColumnDefinition[];
  constraints?: readonly string[];
}

const CASCADE_TO_PORTFOLIO = 'FOREIGN KEY (portfolio_id) REFERENCES portfolios(id) ON DELETE CASCADE';

const PORTFOLIOS: TableDefinition = {
  name: 'portfolios',
  columns: [
    ['id', 'TEXT PRIMARY KEY'],
    ['name', 'TEXT NOT NULL'],
    ['description', 'TEXT'],
    ['currency', "TEXT NOT NULL DEFAULT 'USD'"],
    ['created_at', 'TEXT NOT NULL'],
    ['updated_at', 'TEXT NOT NULL'],
  ],
};

const ASSETS: TableDefinition = {
  name: 'assets',
  columns: [
    ['id', 'TEXT PRIMARY KEY'],
    ['portfolio_id', 'TEXT NOT NULL'],
    ['description', 'TEXT NOT NULL'],
    ['category', 'TEXT NOT NULL'],
    ['asset_type', 'TEXT'],
    ['liquidity', "TEXT NOT NULL DEFAULT 'ILLIQUID'"],
    ['ownership_percentage', 'REAL'],
    ['cost', 'REAL'],
    ['associated_debt', 'REAL'],
    ['annual_income', 'REAL'],
    ['annual_expense', 'REAL'],
    ['market_value', 'REAL NOT NULL'],
    ['equity_market_value', 'REAL'],
    ['currency', "TEXT NOT NULL DEFAULT 'USD'"],
    ['notes', 'TEXT'],
    ['created_at', 'TEXT NOT NULL'],
    ['updated_at', 'TEXT NOT NULL'],
  ],
  constraints: [CASCADE_TO_PORTFOLIO],
};

const LIABILITIES: TableDefinition = {
  name: 'liabilities',
  columns: [
    ['id', 'TEXT PRIMARY KEY'],
    ['portfolio_id', 'TEXT NOT NULL'],
    ['description', 'TEXT NOT NULL'],
    ['category', 'TEXT NOT NULL'],
    ['original_balance', 'REAL NOT NULL'],
    ['current_balance', 'REAL NOT NULL'],
    ['interest_rate', 'REAL'],
    ['monthly_payment', 'REAL'],
    ['maturity_date', 'TEXT'],
    ['currency', "TEXT NOT NULL DEFAULT 'USD'"],
    ['notes', 'TEXT'],
    ['created_at', 'TEXT NOT NULL'],
    ['updated_at', 'TEXT NOT NULL'],
  ],
  constraints: [CASCADE_TO_PORTFOLIO],
};

const INCOMES: TableDefinition = {
  name: 'incomes',
  columns: [
    ['id', 'TEXT PRIMARY KEY'],
    ['portfolio_id', 'TEXT NOT NULL'],
    ['description', 'TEXT NOT NULL'],
    ['category', 'TEXT NOT NULL'],
    ['amount', 'REAL NOT NULL'],
    ['frequency', "TEXT NOT NULL DEFAULT 'ANNUAL'"],
    ['is_taxable', 'INTEGER NOT NULL DEFAULT 1'],
    ['currency', "TEXT NOT NULL DEFAULT 'USD'"],
    ['notes', 'TEXT'],
    ['created_at', 'TEXT NOT NULL'],
    ['updated_at', 'TEXT NOT NULL'],
  ],
  constraints: [CASCADE_TO_PORTFOLIO],
};

const EXPENSES: TableDefinition = {
  name: 'expenses',
  columns: [
    ['id', 'TEXT PRIMARY KEY'],
    ['portfolio_id', 'TEXT NOT NULL'],
    ['description', 'TEXT NOT NULL'],
    ['category', 'TEXT NOT NULL'],
    ['amount', 'REAL NOT NULL'],
    ['frequency', "TEXT NOT NULL DEFAULT 'MONTHLY'"],
    ['is_discretionary', 'INTEGER NOT NULL DEFAULT 0'],
    ['currency', "TEXT NOT NULL DEFAULT 'USD'"],
    ['notes', 'TEXT'],
    ['created_at', 'TEXT NOT NULL'],
    ['updated_at', 'TEXT NOT NULL'],
  ],
  constraints: [CASCADE_TO_PORTFOLIO],
};

const EXCHANGE_RATES: TableDefinition = {
  name: 'exchange_rates',
  columns: [
    ['currency_code', 'TEXT PRIMARY KEY'],
    ['rate_to_usd', 'REAL NOT NULL'],
    ['fetched_at', 'TEXT NOT NULL'],
  ],
};

const CAPITAL_GAINS_TAX_RATES: TableDefinition = {
  name: 'capital_gains_tax_rates',
  columns: [
    ['currency_code', 'TEXT PRIMARY KEY'],
    ['tax_rate', 'REAL NOT NULL'],
    ['country_name', 'TEXT NOT NULL'],
  ],
};

const APP_SETTINGS: TableDefinition = {
  name: 'app_settings',
  columns: [
    ['key', 'TEXT PRIMARY KEY'],
    ['value', 'TEXT NOT NULL'],
  ],
};

const MIGRATION_METADATA: TableDefinition = {
  name: 'migration_metadata',
  columns: [
    ['key', 'TEXT PRIMARY KEY'],
    ['value', 'TEXT NOT NULL'],
    ['updated_at', 'TEXT NOT NULL'],
  ],
};

// A copy of the lock's key material (salt, PIN check, PIN length, encryption
// state, format version), keyed by the local-storage names. It is written in
// the same transaction as the rows it opens, so it always matches them.
const LOCK_MATERIAL: TableDefinition = {
  name: 'lock_material',
  columns: [
    ['key', 'TEXT PRIMARY KEY'],
    ['value', 'TEXT NOT NULL'],
  ],
};

/**
 * Columns appended to existing tables at start-up, in the order they are
 * added. The first three came with the original schema's later releases;
 * the rest keep record fields that editors, grids and package files carry.
 */
export const ADDED_COLUMNS = {
  assets: [['asset_type_description', 'TEXT']],
  portfolios: [
    ['philanthropy_percent', 'REAL'],
    ['philanthropy_updated_at', 'TEXT'],
    ['owner_name', 'TEXT'],
    ['as_of_date', 'TEXT'],
    ['is_locked', 'INTEGER'],
    ['is_imported', 'INTEGER'],
    ['imported_at', 'TEXT'],
    ['expires_at', 'TEXT'],
  ],
  liabilities: [
    ['details', 'TEXT'],
    ['interest_type', 'TEXT'],
    ['linked_asset_id', 'TEXT'],
  ],
  incomes: [
    ['details', 'TEXT'],
    ['tax_rate', 'REAL'],
    ['linked_asset_id', 'TEXT'],
    ['start_date', 'TEXT'],
    ['end_date', 'TEXT'],
  ],
  expenses: [
    ['details', 'TEXT'],
    ['is_deductible', 'INTEGER'],
    ['linked_liability_id', 'TEXT'],
  ],
} as const satisfies Record<string, readonly ColumnDefinition[]>;

const isColumnTable = (name: string): name is keyof typeof ADDED_COLUMNS => Object.hasOwn(ADDED_COLUMNS, name);

/**
 * A missing table is created with its added columns too, after its own and
 * in their order: the very columns an older file has once its start-up
 * appended them, without one ALTER TABLE per column.
 */
function createTable(table: TableDefinition): string {
  const added = isColumnTable(table.name) ? ADDED_COLUMNS[table.name] : [];
  const columns = [...table.columns, ...added].map(([name, declaration]) => `${name} ${declaration}`);
  return `CREATE TABLE IF NOT EXISTS ${table.name} (${[...columns, ...(table.constraints ?? [])].join(', ')})`;
}

/** A table or index by name, with the statement that creates it when missing. */
export interface SchemaObject {
  name: string;
  create: string;
}

const tableObject = (table: TableDefinition): SchemaObject => ({ name: table.name, create: createTable(table) });

/** The first six tables, created in this order at every start. */
export const CORE_TABLES = [PORTFOLIOS, ASSETS, LIABILITIES, INCOMES, EXPENSES, EXCHANGE_RATES].map(tableObject);

export const INDEXES: readonly SchemaObject[] = ['assets', 'liabilities', 'incomes', 'expenses'].map((table) => ({
  name: `idx_${table}_portfolio`,
  create: `CREATE INDEX IF NOT EXISTS idx_${table}_portfolio ON ${table}(portfolio_id)`,
}));

export const CAPITAL_GAINS_TAX_RATES_TABLE = tableObject(CAPITAL_GAINS_TAX_RATES);
export const APP_SETTINGS_TABLE = tableObject(APP_SETTINGS);
export const LOCK_MATERIAL_TABLE = tableObject(LOCK_MATERIAL);
export const CREATE_MIGRATION_METADATA = createTable(MIGRATION_METADATA);

export function addColumn(table: keyof typeof ADDED_COLUMNS, [name, declaration]: ColumnDefinition): string {
  return `ALTER TABLE ${table} ADD COLUMN ${name} ${declaration}`;
}

export const ALLOWED_TABLES = ['portfolios', 'assets', 'liabilities', 'incomes', 'expenses'] as const;
export type PortfolioDataTable = (typeof ALLOWED_TABLES)[number];

const BASE_DEFINITIONS: Record<PortfolioDataTable, TableDefinition> = {
  portfolios: PORTFOLIOS,
  assets: ASSETS,
  liabilities: LIABILITIES,
  incomes: INCOMES,
  expenses: EXPENSES,
};

function perTable(
  columnsOf: (table: PortfolioDataTable) => readonly string[],
): Record<PortfolioDataTable, readonly string[]> {
  return {
    portfolios: columnsOf('portfolios'),
    assets: columnsOf('assets'),
    liabilities: columnsOf('liabilities'),
    incomes: columnsOf('incomes'),
    expenses: columnsOf('expenses'),
  };
}

/** Every column of each portfolio-data table, added ones included: the only names built statements may use. */
export const ALLOWED_COLUMNS = perTable((table) =>
  [...BASE_DEFINITIONS[table].columns, ...ADDED_COLUMNS[table]].map(([name]) => name),
);

/** Columns declared NOT NULL, which an explicit NULL would violate despite a default. */
export const REQUIRED_COLUMNS = perTable((table) =>
  BASE_DEFINITIONS[table].columns
    .filter(([, declaration]) => /NOT NULL|PRIMARY KEY/.test(declaration))
    .map(([name]) => name),
);

export function isAllowedTable(table: string): table is PortfolioDataTable {
  return (ALLOWED_TABLES as readonly string[]).includes(table);
}

export function isAllowedColumn(table: PortfolioDataTable, column: string): boolean {
  return ALLOWED_COLUMNS[table].includes(column);
}

/** [currency code, tax rate as a fraction, country name], in table order. */
export const CAPITAL_GAINS_SEED_ROWS: readonly (readonly [string, number, string])[] = [
  ['USD', 0.238, 'United States'],
  ['EUR', 0.26375, 'Germany (Eurozone)'],
  ['GBP', 0.2, 'United Kingdom'],
  ['CHF', 0, 'Switzerland'],
  ['JPY', 0.20315, 'Japan'],
  ['CAD', 0.2676, 'Canada'],
  ['AUD', 0.225, 'Australia'],
  ['NZD', 0, 'New Zealand'],
  ['HKD', 0, 'Hong Kong'],
  ['SGD', 0, 'Singapore'],
  ['CNY', 0.2, 'China'],
  ['INR', 0.125, 'India'],
  ['BRL', 0.15, 'Brazil'],
  ['MXN', 0.1, 'Mexico'],
  ['SEK', 0.3, 'Sweden'],
  ['NOK', 0.22, 'Norway'],
  ['DKK', 0.42, 'Denmark'],
  ['ZAR', 0.18, 'South Africa'],
  ['KRW', 0.22, 'South Korea'],
  ['TWD', 0, 'Taiwan'],
  ['THB', 0, 'Thailand'],
  ['MYR', 0, 'Malaysia'],
  ['IDR', 0.001, 'Indonesia'],
  ['PHP', 0.15, 'Philippines'],
  ['ILS', 0.25, 'Israel'],
  ['AED', 0, 'UAE'],
  ['SAR', 0, 'Saudi Arabia'],
  ['PLN', 0.19, 'Poland'],
  ['CZK', 0.15, 'Czech Republic'],
  ['HUF', 0.15, 'Hungary'],
  ['RUB', 0.13, 'Russia'],
  ['TRY', 0, 'Turkey'],
];

/** Every seed row in one statement; values in the order of the rows, three each. */
export const INSERT_CAPITAL_GAINS_SEEDS = `INSERT OR IGNORE INTO capital_gains_tax_rates (currency_code, tax_rate, country_name) VALUES ${CAPITAL_GAINS_SEED_ROWS.map(
  (_, row) => `($${3 * row + 1}, $${3 * row + 2}, $${3 * row + 3})`,
).join(', ')}`;

/** Retired asset category to its successor. */
const RETIRED_CATEGORIES: readonly (readonly [string, string])[] = [
  ['OPERATING_COMPANIES', 'BUSINESS_OWNERSHIP'],
  ['BONDS', 'FIXED_INCOME'],
  ['ALTERNATIVES', 'HEDGE_FUNDS'],
];

/** Renames every retired asset category in stored rows, in one statement. */
export const RENAME_RETIRED_CATEGORIES = `UPDATE assets SET category = CASE category ${RETIRED_CATEGORIES.map(
  ([retired, successor]) => `WHEN '${retired}' THEN '${successor}'`,
).join(' ')} END WHERE category IN (${RETIRED_CATEGORIES.map(([retired]) => `'${retired}'`).join(', ')})`;
