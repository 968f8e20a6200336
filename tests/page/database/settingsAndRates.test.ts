import { describe, expect, it } from 'vitest';

import { appSettingsService, exchangeRateCache } from '../../../ui/services/database';
import type { ExchangeRate } from '../../../ui/shared/storage';
import { storageHostForFile } from '../state/support';

storageHostForFile();

const OLDER = new Date('2026-01-01T08:00:00.000Z');
const NEWER = new Date('2026-01-02T08:00:00.000Z');

function rate(currencyCode: string, rateToUsd: number, fetchedAt = OLDER): ExchangeRate {
  return { currencyCode: currencyCode as ExchangeRate['currencyCode'], rateToUsd, fetchedAt };
}

describe('exchangeRateCache', () => {
  it('reports an empty cache', async () => {
    expect(await exchangeRateCache.getExchangeRates()).toEqual([]);
    expect(await exchangeRateCache.getCacheStatus()).toEqual({ hasCachedRates: false, rateCount: 0 });
  });

  it('keeps one row per currency and older rows of currencies a later save leaves out', async () => {
    await exchangeRateCache.saveExchangeRates([rate('EUR', 0.9), rate('JPY', 150), rate('CHF', 0.88)]);
    await exchangeRateCache.saveExchangeRates([rate('EUR', 0.92, NEWER), rate('CHF', 0.87, NEWER)]);
    expect(await exchangeRateCache.getExchangeRates()).toEqual([
      rate('CHF', 0.87, NEWER),
      rate('EUR', 0.92, NEWER),
      rate('JPY', 150),
    ]);
    expect(await exchangeRateCache.getCacheStatus()).toEqual({
      hasCachedRates: true,
      rateCount: 3,
      lastUpdated: NEWER,
    });
    expect(await exchangeRateCache.getExchangeRatesMap()).toEqual({ CHF: 0.87, EUR: 0.92, JPY: 150 });
  });

  it('stores only rates that are finite numbers above 0', async () => {
    await exchangeRateCache.saveExchangeRates([rate('EUR', 0.9)]);
    await exchangeRateCache.saveExchangeRates([
      rate('EUR', 0, NEWER),
      rate('GBP', -1),
      rate('JPY', Number.NaN),
      rate('CHF', Number.POSITIVE_INFINITY),
      rate('SEK', '10' as unknown as number),
      rate('NOK', 10.5),
    ]);
    expect(await exchangeRateCache.getExchangeRates()).toEqual([rate('EUR', 0.9), rate('NOK', 10.5)]);
  });

  it('clears every row', async () => {
    await exchangeRateCache.saveExchangeRates([rate('EUR', 0.9)]);
    await exchangeRateCache.clearExchangeRates();
    expect(await exchangeRateCache.getCacheStatus()).toEqual({ hasCachedRates: false, rateCount: 0 });
  });
});

describe('appSettingsService', () => {
  it('gives null for a key never set, then the last value set', async () => {
    expect(await appSettingsService.getAppSetting('tax_rate_overrides')).toBeNull();
    await appSettingsService.setAppSetting('tax_rate_overrides', '{"USD":0.2}');
    await appSettingsService.setAppSetting('tax_rate_overrides', '{"USD":0.25}');
    expect(await appSettingsService.getAppSetting('tax_rate_overrides')).toBe('{"USD":0.25}');
    await appSettingsService.deleteAppSetting('tax_rate_overrides');
    expect(await appSettingsService.getAppSetting('tax_rate_overrides')).toBeNull();
  });
});
