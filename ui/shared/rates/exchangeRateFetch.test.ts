import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import { EXCHANGE_RATE_API_URL } from '../../build-settings';
import {
  EXCHANGE_RATE_RETRY_CONFIG,
  ExchangeRateFetchError,
  fetchExchangeRates,
  fetchExchangeRatesWithRetry,
  getExchangeRateErrorMessage,
} from './exchangeRateFetch';

const GENERAL = 'Exchange rates unavailable. Multi-currency conversions will show as "conversion unavailable".';
const OFFLINE = 'Unable to fetch exchange rates. Please check your internet connection.';

function reply(body: unknown, status = 200, statusText = 'OK'): Response {
  return new Response(JSON.stringify(body), { status, statusText, headers: { 'Content-Type': 'application/json' } });
}

/** The rate service as seen through fetch: each call takes the next scripted answer. */
function scriptRateService(...answers: Array<() => Promise<Response>>) {
  const service = vi.fn((_url: string | URL | Request, _init?: RequestInit) => {
    const next = answers.shift();
    if (!next) throw new Error('unexpected request');
    return next();
  });
  vi.stubGlobal('fetch', service);
  return service;
}

const ok = (body: unknown) => () => Promise.resolve(reply(body));
const status = (code: number, text: string) => () => Promise.resolve(reply({}, code, text));
const offline = () => () => Promise.reject(new TypeError('Load failed'));

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('fetchExchangeRates', () => {
  it('asks for JSON and keeps only supported codes, USD forced to 1', async () => {
    const reported: Record<string, unknown> = { USD: 0.9999, EUR: 0.92, IDR: 16_250 };
    for (let i = 0; i < 160; i++) reported[`X${i.toString().padStart(2, '0')}`] = 1 + i;
    const service = scriptRateService(ok({ rates: reported, time_last_updated: 1_767_225_600 }));

    const batch = await fetchExchangeRates();

    expect(service).toHaveBeenCalledWith(
      EXCHANGE_RATE_API_URL,
      expect.objectContaining({ method: 'GET', headers: { Accept: 'application/json' } }),
    );
    expect(batch).toEqual({
      baseCurrency: 'USD',
      fetchedAt: new Date('2026-01-01T00:00:00Z'),
      rates: { USD: 1, EUR: 0.92, IDR: 16_250 },
    });
  });

  // Guards against a broken reply being cached and turning every converted total into Infinity or 0.
  it.each([0, -3, 'x', null, Infinity, 5e-324, 1e308, 9.9e-7, 1.01e9])(
    'refuses a reply with a rate of %s',
    async (rate) => {
      scriptRateService(ok({ rates: { EUR: 0.92, CAD: rate }, time_last_updated: 1 }));
      await expect(fetchExchangeRates()).rejects.toMatchObject({
        kind: 'reply',
        message: expect.stringContaining('CAD'),
      });
    },
  );

  it('adds USD when the reply lacks it', async () => {
    scriptRateService(ok({ rates: { EUR: 0.9 }, time_last_updated: 0 }));
    expect((await fetchExchangeRates()).rates).toEqual({ USD: 1, EUR: 0.9 });
  });

  it.each([
    ['no rates', { time_last_updated: 1 }],
    ['no update time', { rates: { EUR: 1 } }],
    ['rates that are not an object', { rates: [1, 2], time_last_updated: 1 }],
  ])('fails on a reply with %s', async (_case, body) => {
    scriptRateService(ok(body));
    await expect(fetchExchangeRates()).rejects.toMatchObject({ kind: 'reply' });
  });

  it('gives up after 10 s without an answer', async () => {
    scriptRateService(
      () =>
        new Promise<Response>((_resolve, reject) => {
          const signal = vi.mocked(fetch).mock.calls[0]![1]!.signal!;
          signal.addEventListener('abort', () => reject(new DOMException('The operation was aborted.', 'AbortError')));
        }),
    );
    const attempt = fetchExchangeRates().catch((failure: unknown) => failure);
    await vi.advanceTimersByTimeAsync(9_999);
    expect(vi.mocked(fetch).mock.calls[0]![1]!.signal!.aborted).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    expect(await attempt).toMatchObject({ kind: 'timeout' });
  });
});

describe('fetchExchangeRatesWithRetry', () => {
  it('makes three attempts, 1 s and then 2 s apart, and then falls back to the cache', async () => {
    const service = scriptRateService(
      status(503, 'Service Unavailable'),
      offline(),
      status(503, 'Service Unavailable'),
    );
    const result = fetchExchangeRatesWithRetry();

    await vi.advanceTimersByTimeAsync(0);
    expect(service).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(999);
    expect(service).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(service).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1_999);
    expect(service).toHaveBeenCalledTimes(2);
    await vi.advanceTimersByTimeAsync(1);

    expect(await result).toMatchObject({
      success: false,
      error: 'Exchange rate fetch failed: 503 Service Unavailable',
      useCached: true,
    });
    expect(service).toHaveBeenCalledTimes(3);
  });

  it('doubles the wait up to maxDelayMs when its configuration allows more retries', async () => {
    const configured = { ...EXCHANGE_RATE_RETRY_CONFIG };
    const config = EXCHANGE_RATE_RETRY_CONFIG as { maxRetries: number };
    config.maxRetries = 4;
    try {
      const service = scriptRateService(...Array.from({ length: 5 }, () => offline()));
      const result = fetchExchangeRatesWithRetry();
      // Waits of 1, 2, 4 and then 5 s (not 8): the attempts start at 0, 1, 3, 7 and 12 s.
      let elapsed = 0;
      for (const [at, attempts] of [
        [0, 1],
        [999, 1],
        [1_000, 2],
        [3_000, 3],
        [7_000, 4],
        [11_999, 4],
        [12_000, 5],
      ] as const) {
        await vi.advanceTimersByTimeAsync(at - elapsed);
        elapsed = at;
        expect(service).toHaveBeenCalledTimes(attempts);
      }
      expect(await result).toMatchObject({ success: false, useCached: true });
    } finally {
      Object.assign(EXCHANGE_RATE_RETRY_CONFIG, configured);
    }
  });

  it('returns the first success', async () => {
    scriptRateService(offline(), ok({ rates: { EUR: 0.9 }, time_last_updated: 1 }));
    const result = fetchExchangeRatesWithRetry();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(await result).toMatchObject({ success: true, batch: { rates: { USD: 1, EUR: 0.9 } } });
  });
});

describe('getExchangeRateErrorMessage', () => {
  async function failureOf(answer: () => Promise<Response>): Promise<unknown> {
    scriptRateService(answer);
    return fetchExchangeRates().catch((failure: unknown) => failure);
  }

  it.each([
    [
      'status 429',
      status(429, 'Too Many Requests'),
      'Exchange rate service temporarily unavailable. Using cached rates.',
    ],
    ['status 503', status(503, 'Service Unavailable'), 'Exchange rate service error. Using cached rates.'],
    ['status 500', status(500, ''), 'Exchange rate service error. Using cached rates.'],
    ['status 404', status(404, 'Not Found'), GENERAL],
    ['a network failure worded the WebKit way', () => Promise.reject(new TypeError('Load failed')), OFFLINE],
    ['a network failure worded the Chromium way', () => Promise.reject(new TypeError('Failed to fetch')), OFFLINE],
    ['a reply that is not JSON', () => Promise.resolve(new Response('<html>')), GENERAL],
  ])('%s', async (_case, answer, text) => {
    expect(getExchangeRateErrorMessage(await failureOf(answer))).toBe(text);
  });

  it('does not guess from the wording of other failures', () => {
    expect(getExchangeRateErrorMessage(new Error('network fetch failed: 503'))).toBe(GENERAL);
    expect(getExchangeRateErrorMessage(new ExchangeRateFetchError('x', 'timeout'))).toBe(OFFLINE);
  });
});
