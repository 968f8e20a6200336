// What the export options dialog hands to the report exports.

import type { PortfolioSummary } from '../shared/analytics';
import type { AssetDiff, PortfolioComparison } from '../shared/comparison';
import type { Portfolio } from '../shared/domain';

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
