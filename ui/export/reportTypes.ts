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

/**
 * The current portfolio and the chosen one, compared from the earlier as-of
 * date to the later: `result` and `assetDiffs` are the later minus the
 * earlier, in the current portfolio's base currency.
 */
export interface ComparisonReportData {
  result: PortfolioComparison;
  assetDiffs: AssetDiff[];
  comparisonPortfolio: Portfolio;
  comparisonSummary: PortfolioSummary;
  /** Set when the chosen portfolio is the earlier one, A of `result`; otherwise the current one is. */
  currentIsLater?: boolean;
}

/** One portfolio of a comparison as the exports' columns show it. */
export interface ComparedSide {
  portfolio: Portfolio;
  summary: PortfolioSummary;
}

/** The two portfolios of a comparison in its order: the earlier first. */
export function comparedSides(current: ComparedSide, comparison: ComparisonReportData): [ComparedSide, ComparedSide] {
  const other = { portfolio: comparison.comparisonPortfolio, summary: comparison.comparisonSummary };
  return comparison.currentIsLater ? [other, current] : [current, other];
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
