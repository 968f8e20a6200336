// The base currency and the rates a record page totals with: the cached rates,
// read once when the page is first shown (a record page never fetches), and
// until they are in, the rates the store's summary was computed with. Both
// come from the same cache, so the page's totals equal the dashboard's.

import { useEffect } from 'react';

import { sameRates, type ExchangeRateMap } from '../analytics';
import type { CurrencyCode } from '../domain';
import { useExchangeRates } from '../rates';
import { useCurrentPortfolio, usePortfolioStore } from '../store';

export function usePageCurrency(): { baseCurrency: CurrencyCode; rates: ExchangeRateMap } {
  const currentPortfolio = useCurrentPortfolio();
  const { rates: cachedRates, loadCachedRates } = useExchangeRates();
  const storeRates = usePortfolioStore((state) => state.exchangeRates);
  // The loader keeps its identity, so this runs once.
  useEffect(() => {
    void loadCachedRates();
  }, [loadCachedRates]);
  // The same rates as the store's keep the store's map, so the page's figures made from them are not made again.
  const rates = Object.keys(cachedRates).length > 0 && !sameRates(cachedRates, storeRates) ? cachedRates : storeRates;
  return { baseCurrency: currentPortfolio?.baseCurrency ?? 'USD', rates };
}
