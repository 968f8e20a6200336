// @vitest-environment jsdom
// The rates hook over the real rate cache (ridgeward-devhost) and a scripted rate service.

import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { EXCHANGE_RATE_API_URL } from '../../build-settings';
import { exchangeRateCache } from '../../services/database';
import { execute, storageHostForFile } from '../../../tests/page/state/support';
import { requestAddress } from '../../../tests/page/requestAddress';
import { initializeExchangeRateStorage, useExchangeRates } from './useExchangeRates';

const OFFLINE = 'Unable to fetch exchange rates. Please check your internet connection.';
const GENERAL = 'Exchange rates unavailable. Multi-currency conversions will show as "conversion unavailable".';

const realFetch = globalThis.fetch;

/** Answers requests to the rate service from the script; everything else reaches the test host. */
function scriptRateService(answer: () => Promise<Response>) {
  const service = vi.fn(answer);
  vi.stubGlobal('fetch', (input: string | URL | Request, init?: RequestInit) =>
    requestAddress(input) === EXCHANGE_RATE_API_URL ? service() : realFetch(input, init),
  );
  return service;
}

const rateReply = (rates: Record<string, number>, updatedSeconds: number) => () =>
  Promise.resolve(new Response(JSON.stringify({ rates, time_last_updated: updatedSeconds })));

/** Runs a refresh that fails every attempt, skipping the waits between attempts. */
async function failingRefresh(refresh: () => Promise<boolean>): Promise<boolean> {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  try {
    const outcome = refresh();
    await vi.advanceTimersByTimeAsync(1_000);
    await vi.advanceTimersByTimeAsync(2_000);
    return await outcome;
  } finally {
    vi.useRealTimers();
  }
}

storageHostForFile();
beforeEach(async () => {
  await initializeExchangeRateStorage(exchangeRateCache);
});
afterEach(() => {
  vi.unstubAllGlobals();
});

describe('useExchangeRates', () => {
  it('reports missing storage without loading', async () => {
    vi.resetModules();
    const fresh = await import('./useExchangeRates');
    const { result } = renderHook(() => fresh.useExchangeRates());
    await act(() => result.current.loadCachedRates());
    expect(result.current).toMatchObject({ error: 'Exchange rate storage not initialized', isLoading: false });
    expect(await act(() => result.current.refreshRates())).toBe(false);
  });

  it('saves a refresh in the cache, where a later page finds it', async () => {
    scriptRateService(rateReply({ USD: 1, EUR: 0.9, JPY: 150 }, 1_767_225_600));
    const dashboard = renderHook(() => useExchangeRates());

    expect(await act(() => dashboard.result.current.refreshRates())).toBe(true);
    expect(dashboard.result.current).toMatchObject({
      rates: { USD: 1, EUR: 0.9, JPY: 150 },
      lastUpdated: new Date('2026-01-01T00:00:00Z'),
      hasCachedRates: true,
      error: null,
      isLoading: false,
    });
    expect(dashboard.result.current.convertAmount(90, 'EUR', 'JPY')).toBeCloseTo(15_000, 6);

    const settings = renderHook(() => useExchangeRates());
    await act(() => settings.result.current.loadCachedRates());
    expect(settings.result.current).toMatchObject({ rates: { USD: 1, EUR: 0.9, JPY: 150 }, hasCachedRates: true });
  });

  it('starts a page shown again from the last reading, and takes what a new read finds', async () => {
    scriptRateService(rateReply({ USD: 1, EUR: 0.9 }, 1_767_225_600));
    const dashboard = renderHook(() => useExchangeRates());
    expect(await act(() => dashboard.result.current.refreshRates())).toBe(true);

    // Its first drawing already has the rates and their date, without a read under way.
    const again = renderHook(() => useExchangeRates());
    const reading = {
      rates: { USD: 1, EUR: 0.9 },
      lastUpdated: new Date('2026-01-01T00:00:00Z'),
      hasCachedRates: true,
    };
    expect(again.result.current).toMatchObject({ ...reading, isLoading: false });
    const shown = again.result.current;
    await act(() => again.result.current.loadCachedRates());
    expect(again.result.current).toBe(shown);

    await execute("UPDATE exchange_rates SET rate_to_usd = 0.8 WHERE currency_code = 'EUR'");
    await act(() => again.result.current.loadCachedRates());
    expect(again.result.current).toMatchObject({ ...reading, rates: { USD: 1, EUR: 0.8 }, isLoading: false });
  });

  // An implausible rate guards against a broken reply replacing a good cache.
  it.each([
    [
      'a service error',
      () => new Response('', { status: 503, statusText: 'Service Unavailable' }),
      'Exchange rate service error. Using cached rates.',
    ],
    [
      'an implausible rate',
      () => new Response(JSON.stringify({ rates: { EUR: 0.9, CAD: 1e308 }, time_last_updated: 1 })),
      GENERAL,
    ],
  ])('falls back to the cached rates with the failure text after %s', async (_case, answer, text) => {
    const cached = [{ currencyCode: 'EUR' as const, rateToUsd: 0.8, fetchedAt: new Date('2025-12-01T00:00:00Z') }];
    await exchangeRateCache.saveExchangeRates(cached);
    const service = scriptRateService(() => Promise.resolve(answer()));
    const { result } = renderHook(() => useExchangeRates());

    expect(await act(() => failingRefresh(() => result.current.refreshRates()))).toBe(false);
    expect(service).toHaveBeenCalledTimes(3);
    expect(result.current).toMatchObject({
      rates: { EUR: 0.8 },
      lastUpdated: new Date('2025-12-01T00:00:00Z'),
      hasCachedRates: true,
      error: text,
      isLoading: false,
    });
    expect(await exchangeRateCache.getExchangeRates()).toEqual(cached);
  });

  it('stays empty when the refresh fails and nothing is cached', async () => {
    scriptRateService(() => Promise.reject(new TypeError('Failed to fetch')));
    const { result } = renderHook(() => useExchangeRates());

    expect(await act(() => failingRefresh(() => result.current.refreshRates()))).toBe(false);
    expect(result.current).toMatchObject({ rates: {}, hasCachedRates: false, error: OFFLINE, isLoading: false });
    expect(result.current.convertAmount(10, 'EUR', 'USD')).toBeUndefined();
  });

  it('shows the general text when the cache cannot be written', async () => {
    scriptRateService(rateReply({ EUR: 0.9 }, 1));
    await execute('DROP TABLE exchange_rates');
    const { result } = renderHook(() => useExchangeRates());

    expect(await act(() => result.current.refreshRates())).toBe(false);
    expect(result.current.error).toBe(
      'Exchange rates unavailable. Multi-currency conversions will show as "conversion unavailable".',
    );
  });
});
