// Row shapes of the tables as the SQL service returns them. Encrypted
// columns hold EncryptedValue text once a PIN exists, also in REAL columns,
// so those are typed as number or text.

type Amount = number | string;

export interface PortfolioRow {
  id: string;
  name: string;
  description: string | null;
  currency: string;
  created_at: string;
  updated_at: string;
  philanthropy_percent: number | null;
  philanthropy_updated_at: string | null;
  owner_name: string | null;
  as_of_date: string | null;
  is_locked: number | null;
  is_imported: number | null;
  imported_at: string | null;
  expires_at: string | null;
}

export interface AssetRow {
  id: string;
  portfolio_id: string;
  description: string;
  category: string;
  asset_type: string | null;
  liquidity: string;
  ownership_percentage: Amount | null;
  cost: Amount | null;
  associated_debt: Amount | null;
  annual_income: Amount | null;
  annual_expense: Amount | null;
  market_value: Amount;
  equity_market_value: Amount | null;
  currency: string;
  notes: string | null;
  created_at: string;
  updated_at: string;
  asset_type_description: string | null;
}

export interface LiabilityRow {
  id: string;
  portfolio_id: string;
  description: string;
  category: string;
  original_balance: Amount;
  current_balance: Amount;
  interest_rate: Amount | null;
  monthly_payment: Amount | null;
  maturity_date: string | null;
  currency: string;
  notes: string | null;
  created_at: string;
  updated_at: string;
  details: string | null;
  interest_type: string | null;
  linked_asset_id: string | null;
}

export interface IncomeRow {
  id: string;
  portfolio_id: string;
  description: string;
  category: string;
  amount: Amount;
  frequency: string;
  is_taxable: number;
  currency: string;
  notes: string | null;
  created_at: string;
  updated_at: string;
  details: string | null;
  tax_rate: Amount | null;
  linked_asset_id: string | null;
  start_date: string | null;
  end_date: string | null;
}

export interface ExpenseRow {
  id: string;
  portfolio_id: string;
  description: string;
  category: string;
  amount: Amount;
  frequency: string;
  is_discretionary: number;
  currency: string;
  notes: string | null;
  created_at: string;
  updated_at: string;
  details: string | null;
  is_deductible: number | null;
  linked_liability_id: string | null;
}

export interface ExchangeRateRow {
  currency_code: string;
  rate_to_usd: number;
  fetched_at: string;
}

export interface AppSettingRow {
  key: string;
  value: string;
}

export interface MigrationMetadataRow {
  key: string;
  value: string;
  updated_at: string;
}

export interface CapitalGainsTaxRateRow {
  currency_code: string;
  tax_rate: number;
  country_name: string;
}
