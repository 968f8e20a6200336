// What every page of the report reads: the portfolio's records, its summary,
// the report currency and the page's rates.

import type { ExchangeRateMap } from '../../shared/analytics';
import type { CurrencyCode, Portfolio } from '../../shared/domain';
import type { ReportSource } from '../reportTypes';
import type { ReportText } from './reportText';

export interface ReportContext extends ReportSource {
  /** The portfolio's base currency, or USD when it has none. */
  base: CurrencyCode;
  rates: ExchangeRateMap;
  /** True when the rate map holds at least one entry; otherwise amounts are used as stored. */
  withRates: boolean;
  /** User text as the report's font can draw it. */
  text: ReportText;
  /** Runs between the longer parts of the layout: a turn for the page, where it is built in the page's thread. */
  pause: () => Promise<void>;
}

export function reportBaseCurrency(portfolio: Portfolio): CurrencyCode {
  return portfolio.baseCurrency || 'USD';
}

export function hasRates(rates: ExchangeRateMap | null | undefined): rates is ExchangeRateMap {
  return !!rates && Object.keys(rates).length > 0;
}
