// The cache of the last fetched exchange rates, so conversions work offline
// and a failed refresh can fall back to them. Stored in plain form.

import type { CurrencyCode } from '../../shared/domain';
import type { ExchangeRateStorage } from '../../shared/storage';
import { getDatabase } from './connection';
import { isoText } from './dates';
import type { ExchangeRateRow } from './rows';

export interface ExchangeRateCache extends ExchangeRateStorage {
  clearExchangeRates(): Promise<void>;
  getExchangeRatesMap(): Promise<Partial<Record<CurrencyCode, number>>>;
}

function isUsableRate(rate: number): boolean {
  return typeof rate === 'number' && Number.isFinite(rate) && rate > 0;
}

export const exchangeRateCache: ExchangeRateCache = {
  async getExchangeRates() {
    const db = await getDatabase();
    const rows = await db.select<ExchangeRateRow>('SELECT * FROM exchange_rates ORDER BY currency_code');
    return rows.map((row) => ({
      currencyCode: row.currency_code as CurrencyCode,
      rateToUsd: row.rate_to_usd,
      fetchedAt: new Date(row.fetched_at),
    }));
  },

  async saveExchangeRates(rates) {
    const db = await getDatabase();
    // A zero, negative or non-finite rate would turn every conversion through
    // it into nonsense; such entries are left out and the cached row stays.
    const rows = rates
      .filter((rate) => isUsableRate(rate.rateToUsd))
      .map((rate) => [rate.currencyCode, rate.rateToUsd, isoText(rate.fetchedAt, 'fetchedAt')]);
    for (const values of rows) {
      await db.execute(
        'INSERT OR REPLACE INTO exchange_rates (currency_code, rate_to_usd, fetched_at) VALUES ($1, $2, $3)',
        values,
      );
    }
  },

  async getCacheStatus() {
    const db = await getDatabase();
    const [counted] = await db.select<{ count: number }>('SELECT COUNT(*) as count FROM exchange_rates');
    const rateCount = counted?.count ?? 0;
    const [newest] = await db.select<{ fetched_at: string | null }>(
      'SELECT fetched_at FROM exchange_rates ORDER BY fetched_at DESC LIMIT 1',
    );
    return {
      hasCachedRates: rateCount > 0,
      rateCount,
      ...(newest?.fetched_at ? { lastUpdated: new Date(newest.fetched_at) } : {}),
    };
  },

  async clearExchangeRates() {
    const db = await getDatabase();
    await db.execute('DELETE FROM exchange_rates');
  },

  async getExchangeRatesMap() {
    const rates = await exchangeRateCache.getExchangeRates();
    return Object.fromEntries(rates.map((rate) => [rate.currencyCode, rate.rateToUsd]));
  },
};
