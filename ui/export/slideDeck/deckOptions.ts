// What an export of the deck may leave out or add, and what it holds by default.

import type { ExchangeRateMap } from '../../shared/analytics';
import type { ComparisonReportData } from '../reportTypes';

export interface PptxExportOptions {
  includeSummary?: boolean;
  includeAllocation?: boolean;
  includeAssets?: boolean;
  includeLiabilities?: boolean;
  includeIncome?: boolean;
  includeExpenses?: boolean;
  exchangeRates?: ExchangeRateMap | null;
  comparison?: ComparisonReportData | null;
}

export type SectionSwitches = Required<
  Pick<
    PptxExportOptions,
    | 'includeSummary'
    | 'includeAllocation'
    | 'includeAssets'
    | 'includeLiabilities'
    | 'includeIncome'
    | 'includeExpenses'
  >
>;

export const DEFAULT_PPTX_OPTIONS: Readonly<SectionSwitches> = {
  includeSummary: true,
  includeAllocation: true,
  includeAssets: true,
  includeLiabilities: true,
  includeIncome: true,
  includeExpenses: true,
};
