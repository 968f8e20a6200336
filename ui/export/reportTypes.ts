// What the report exports are made from, what the export options dialog
// hands to them, and what they answer.

import type { ExchangeRateMap, PortfolioSummary } from '../shared/analytics';
import type { AssetDiff, PortfolioComparison } from '../shared/comparison';
import type { Asset, Expense, Income, Liability, Portfolio } from '../shared/domain';

/** One portfolio as a report or deck shows it: its four record lists and its summary. */
export interface ReportSource {
  portfolio: Portfolio;
  assets: readonly Asset[];
  liabilities: readonly Liability[];
  incomes: readonly Income[];
  expenses: readonly Expense[];
  summary: PortfolioSummary;
}

/**
 * What a page hands to its export hooks: the store's current portfolio (null
 * while there is none) and its records, every portfolio for a comparison,
 * and the page's rates.
 */
export interface ExportSources extends Omit<ReportSource, 'portfolio' | 'summary'> {
  portfolio: Portfolio | null;
  summary: PortfolioSummary | null;
  portfolios: readonly Portfolio[];
  rates: ExchangeRateMap;
}

export interface PasswordProtectionSettings {
  enabled: boolean;
  /** Present only when enabled. */
  password?: string;
  /** A reminder for the user; never written into the file. */
  hint?: string;
}

/** The current portfolio (A) compared with the chosen one (B); differences are B minus A. */
export interface ComparisonReportData {
  result: PortfolioComparison;
  assetDiffs: AssetDiff[];
  comparisonPortfolio: Portfolio;
  comparisonSummary: PortfolioSummary;
}

/** The answer of every file-writing export; returned, never thrown. */
export interface ExportResult {
  /** The file was written. */
  success: boolean;
  /** The user dismissed the save dialog; then there is no error. */
  cancelled?: boolean;
  /** On success: what was written and where. */
  message?: string;
  /** On failure: the text the calling page shows. */
  error?: string;
}
