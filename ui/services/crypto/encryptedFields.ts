// Which columns are stored encrypted once a PIN exists. Every other column
// (identifiers, categories, flags, currencies, dates, type codes) stays
// plain. The custom asset type is free text and is encrypted like the notes.

export const ENCRYPTED_FIELDS = {
  portfolios: ['name', 'description', 'owner_name'],
  assets: [
    'description',
    'notes',
    'asset_type_description',
    'ownership_percentage',
    'cost',
    'associated_debt',
    'annual_income',
    'annual_expense',
    'market_value',
    'equity_market_value',
  ],
  liabilities: [
    'description',
    'notes',
    'original_balance',
    'current_balance',
    'interest_rate',
    'monthly_payment',
    'details',
  ],
  incomes: ['description', 'notes', 'amount', 'details', 'tax_rate'],
  expenses: ['description', 'notes', 'amount', 'details'],
} as const satisfies Record<string, readonly string[]>;

export type EncryptedTable = keyof typeof ENCRYPTED_FIELDS;

/** The encrypted columns whose plain value is a number. */
export const NUMERIC_ENCRYPTED_FIELDS = {
  portfolios: [],
  assets: [
    'ownership_percentage',
    'cost',
    'associated_debt',
    'annual_income',
    'annual_expense',
    'market_value',
    'equity_market_value',
  ],
  liabilities: ['original_balance', 'current_balance', 'interest_rate', 'monthly_payment'],
  incomes: ['amount', 'tax_rate'],
  expenses: ['amount'],
} as const satisfies Record<EncryptedTable, readonly string[]>;

export function encryptedColumnsOf(table: string): readonly string[] | undefined {
  return Object.hasOwn(ENCRYPTED_FIELDS, table) ? ENCRYPTED_FIELDS[table as EncryptedTable] : undefined;
}

export function isNumericEncryptedColumn(table: string, column: string): boolean {
  if (!Object.hasOwn(NUMERIC_ENCRYPTED_FIELDS, table)) return false;
  return (NUMERIC_ENCRYPTED_FIELDS[table as EncryptedTable] as readonly string[]).includes(column);
}
