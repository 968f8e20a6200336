// The rates hook: each page that converts keeps its own copy of the rate map,
// loaded from the cache or refreshed from the rate service. The page-wide
// cache is injected once at start-up.

import { useCallback, useMemo, useState } from 'react';

import { convertCurrency, sameRates, type ExchangeRateMap } from '../analytics';
import { SUPPORTED_CURRENCIES, type CurrencyCode } from '../domain/currencies';
import { logger } from '../logger';
import type { ExchangeRate, ExchangeRateStorage } from '../storage';
import { installStoreExchangeRates } from '../store';
import { fetchExchangeRatesWithRetry, getExchangeRateErrorMessage, isPlausibleRate } from './exchangeRateFetch';

export interface ExchangeRatesState {
  rates: ExchangeRateMap;
  lastUpdated: Date | null;
  isLoading: boolean;
  error: string | null;
  hasCachedRates: boolean;
  loadCachedRates: () => Promise<void>;
  refreshRates: () => Promise<boolean>;
  convertAmount: (amount: number, from: CurrencyCode, to: CurrencyCode) => number | undefined;
  clearError: () => void;
}

const NOT_INITIALIZED = 'Exchange rate storage not initialized';

let rateStorage: ExchangeRateStorage | null = null;

type CacheReading = Pick<RatesData, 'rates' | 'lastUpdated' | 'hasCachedRates'>;

// The cache as this page last read or wrote it. A page shown again starts
// from it, so its rates, their date and what is drawn from them are there in
// its first frame instead of arriving in a second one; the read on display
// still runs and replaces it only when the cache holds something else.
let lastReading: CacheReading | null = null;

const sameReading = (data: RatesData, reading: CacheReading) =>
  data.hasCachedRates === reading.hasCachedRates &&
  data.lastUpdated?.getTime() === reading.lastUpdated?.getTime() &&
  sameRates(data.rates, reading.rates);

/** The map of a rate list; a cached rate outside the plausible band (stored by an older version) is left out. */
function ratesFromList(list: readonly ExchangeRate[]): ExchangeRateMap {
  const rates: ExchangeRateMap = {};
  for (const rate of list) if (isPlausibleRate(rate.rateToUsd)) rates[rate.currencyCode] = rate.rateToUsd;
  return rates;
}

/**
 * Sets the page's rate cache and hands its rates to the portfolio store, whose
 * summary converts with them. The returned promise never rejects: a cache that
 * cannot be read leaves the store without rates.
 */
export function initializeExchangeRateStorage(storage: ExchangeRateStorage): Promise<void> {
  rateStorage = storage;
  lastReading = null;
  return storage.getExchangeRates().then(
    (list) => installStoreExchangeRates(ratesFromList(list)),
    (failure: unknown) => logger.error('[ExchangeRates] Failed to read cached rates:', failure),
  );
}

interface RatesData {
  rates: ExchangeRateMap;
  lastUpdated: Date | null;
  isLoading: boolean;
  error: string | null;
  hasCachedRates: boolean;
}

const INITIAL_DATA: RatesData = {
  rates: {},
  lastUpdated: null,
  isLoading: false,
  error: null,
  hasCachedRates: false,
};

async function readCache(storage: ExchangeRateStorage): Promise<CacheReading> {
  const [list, status] = await Promise.all([storage.getExchangeRates(), storage.getCacheStatus()]);
  const reading = {
    rates: ratesFromList(list),
    lastUpdated: status.lastUpdated ?? null,
    hasCachedRates: status.hasCachedRates,
  };
  if (storage === rateStorage) lastReading = reading;
  return reading;
}

export function useExchangeRates(): ExchangeRatesState {
  const [data, setData] = useState<RatesData>(() => (lastReading ? { ...INITIAL_DATA, ...lastReading } : INITIAL_DATA));

  const loadCachedRates = useCallback(async () => {
    const storage = rateStorage;
    if (!storage) {
      setData((current) => ({ ...current, error: NOT_INITIALIZED }));
      return;
    }
    // Rates already shown from the last reading stay on display while the cache is read again.
    if (!lastReading) setData((current) => ({ ...current, isLoading: true, error: null }));
    try {
      const cached = await readCache(storage);
      setData((current) =>
        !current.isLoading && current.error === null && sameReading(current, cached)
          ? current
          : { ...current, ...cached, isLoading: false, error: null },
      );
    } catch (failure) {
      const message = failure instanceof Error ? failure.message : String(failure);
      setData((current) => ({ ...current, isLoading: false, error: message }));
    }
  }, []);

  const refreshRates = useCallback(async () => {
    const storage = rateStorage;
    if (!storage) {
      setData((current) => ({ ...current, error: NOT_INITIALIZED }));
      return false;
    }
    setData((current) => ({ ...current, isLoading: true, error: null }));
    const result = await fetchExchangeRatesWithRetry();
    try {
      if (result.success) {
        const { fetchedAt, rates } = result.batch;
        const list: ExchangeRate[] = SUPPORTED_CURRENCIES.flatMap((currencyCode) => {
          const rateToUsd = rates[currencyCode];
          return rateToUsd === undefined ? [] : [{ currencyCode, rateToUsd, fetchedAt }];
        });
        await storage.saveExchangeRates(list);
        const saved = ratesFromList(list);
        if (storage === rateStorage) lastReading = { rates: saved, lastUpdated: fetchedAt, hasCachedRates: true };
        installStoreExchangeRates(saved);
        setData({ rates: saved, lastUpdated: fetchedAt, hasCachedRates: true, isLoading: false, error: null });
        return true;
      }
      const error = getExchangeRateErrorMessage(result.cause);
      const cached = await readCache(storage);
      setData({ ...cached, isLoading: false, error });
      return false;
    } catch (failure) {
      setData((current) => ({ ...current, isLoading: false, error: getExchangeRateErrorMessage(failure) }));
      return false;
    }
  }, []);

  const clearError = useCallback(() => setData((current) => ({ ...current, error: null })), []);

  const { rates } = data;
  const convertAmount = useCallback(
    (amount: number, from: CurrencyCode, to: CurrencyCode) => convertCurrency(amount, from, to, rates),
    [rates],
  );

  return useMemo(
    () => ({ ...data, loadCachedRates, refreshRates, convertAmount, clearError }),
    [data, loadCachedRates, refreshRates, convertAmount, clearError],
  );
}
