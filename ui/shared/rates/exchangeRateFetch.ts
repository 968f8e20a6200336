// Fetches the current rates against the US dollar from the rate service,
// with a time limit and a few spaced retries. Failures carry their kind (an
// answered status, no answer, a time-out, an unusable reply) so that the text
// shown to the user never depends on how a browser words its errors.

import { EXCHANGE_RATE_API_URL } from '../../build-settings';
import { SUPPORTED_CURRENCIES } from '../domain/currencies';
import type { ExchangeRateMap } from '../analytics';

export const EXCHANGE_RATE_RETRY_CONFIG = { maxRetries: 2, baseDelayMs: 1000, maxDelayMs: 5000 } as const;

/** A request that has not finished after this long is abandoned. */
const EXCHANGE_RATE_TIMEOUT_MS = 10_000;

export interface ExchangeRateBatch {
  baseCurrency: 'USD';
  fetchedAt: Date;
  rates: ExchangeRateMap;
}

export type ExchangeRateFailureKind = 'status' | 'network' | 'timeout' | 'reply';

export class ExchangeRateFetchError extends Error {
  constructor(
    message: string,
    readonly kind: ExchangeRateFailureKind,
    readonly status?: number,
  ) {
    super(message);
    this.name = 'ExchangeRateFetchError';
  }
}

export type ExchangeRateFetchResult =
  { success: true; batch: ExchangeRateBatch } | { success: false; error: string; useCached: boolean; cause: unknown };

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/**
 * Units per US dollar that some real currency could have. A reply outside
 * this band is broken, and converting through it would turn totals into
 * Infinity or 0.
 */
const PLAUSIBLE_RATE_BAND = { min: 1e-6, max: 1e9 } as const;

export function isPlausibleRate(rate: unknown): rate is number {
  return (
    typeof rate === 'number' &&
    Number.isFinite(rate) &&
    rate >= PLAUSIBLE_RATE_BAND.min &&
    rate <= PLAUSIBLE_RATE_BAND.max
  );
}

/** The supported codes in their fixed order, USD as 1; one implausible rate refuses the whole reply. */
function ratesFromReply(reported: Record<string, unknown>): ExchangeRateMap {
  const rates: ExchangeRateMap = {};
  for (const code of SUPPORTED_CURRENCIES) {
    if (!Object.hasOwn(reported, code)) continue;
    const rate = reported[code];
    if (!isPlausibleRate(rate))
      throw new ExchangeRateFetchError(`Exchange rate reply has an implausible rate for ${code}`, 'reply');
    rates[code] = rate;
  }
  rates.USD = 1;
  return rates;
}

function parseReply(body: unknown): ExchangeRateBatch {
  if (!isRecord(body) || !isRecord(body.rates)) {
    throw new ExchangeRateFetchError('Exchange rate reply has no rates', 'reply');
  }
  const updated = body.time_last_updated;
  if (typeof updated !== 'number' || !Number.isFinite(updated)) {
    throw new ExchangeRateFetchError('Exchange rate reply has no update time', 'reply');
  }
  return { baseCurrency: 'USD', fetchedAt: new Date(updated * 1000), rates: ratesFromReply(body.rates) };
}

export async function fetchExchangeRates(): Promise<ExchangeRateBatch> {
  const controller = new AbortController();
  let timedOut = false;
  const timer = setTimeout(() => {
    timedOut = true;
    controller.abort();
  }, EXCHANGE_RATE_TIMEOUT_MS);
  try {
    let response: Response;
    try {
      response = await fetch(EXCHANGE_RATE_API_URL, {
        method: 'GET',
        headers: { Accept: 'application/json' },
        signal: controller.signal,
      });
    } catch (failure) {
      if (timedOut) throw new ExchangeRateFetchError('Exchange rate request timed out', 'timeout');
      const detail = failure instanceof Error && failure.message ? `: ${failure.message}` : '';
      throw new ExchangeRateFetchError(`Exchange rate request failed${detail}`, 'network');
    }
    if (!response.ok) {
      throw new ExchangeRateFetchError(
        `Exchange rate fetch failed: ${response.status} ${response.statusText}`,
        'status',
        response.status,
      );
    }
    let body: unknown;
    try {
      body = await response.json();
    } catch {
      if (timedOut) throw new ExchangeRateFetchError('Exchange rate request timed out', 'timeout');
      throw new ExchangeRateFetchError('Exchange rate reply is not JSON', 'reply');
    }
    return parseReply(body);
  } finally {
    clearTimeout(timer);
  }
}

function wait(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** Up to three attempts, 1 s and then 2 s apart; never raises. */
export async function fetchExchangeRatesWithRetry(): Promise<ExchangeRateFetchResult> {
  const { maxRetries, baseDelayMs, maxDelayMs } = EXCHANGE_RATE_RETRY_CONFIG;
  let lastFailure: unknown;
  for (let attempt = 0; attempt <= maxRetries; attempt++) {
    try {
      return { success: true, batch: await fetchExchangeRates() };
    } catch (failure) {
      lastFailure = failure;
      if (attempt < maxRetries) await wait(Math.min(baseDelayMs * 2 ** attempt, maxDelayMs));
    }
  }
  const message = lastFailure instanceof Error && lastFailure.message ? lastFailure.message : '';
  return {
    success: false,
    error: message || 'Unknown error fetching exchange rates',
    useCached: true,
    cause: lastFailure,
  };
}

const GENERAL_TEXT = 'Exchange rates unavailable. Multi-currency conversions will show as "conversion unavailable".';

/** The text for the user, chosen by the kind of failure (see ExchangeRateFetchError). */
export function getExchangeRateErrorMessage(failure: unknown): string {
  if (!(failure instanceof ExchangeRateFetchError)) return GENERAL_TEXT;
  switch (failure.kind) {
    case 'status':
      if (failure.status === 429) return 'Exchange rate service temporarily unavailable. Using cached rates.';
      if (failure.status !== undefined && failure.status >= 500 && failure.status <= 599) {
        return 'Exchange rate service error. Using cached rates.';
      }
      return GENERAL_TEXT;
    case 'network':
    case 'timeout':
      return 'Unable to fetch exchange rates. Please check your internet connection.';
    case 'reply':
      return GENERAL_TEXT;
  }
}
