// Build settings of the page: values fixed when the page is built, read from
// Vite environment variables (VITE_*) with the product's defaults. Test builds
// point the network services at loopback stubs through these.

function setting(value: unknown, fallback: string): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

/** The exchange-rate service's endpoint (rates per 1 US dollar). */
export const EXCHANGE_RATE_API_URL = setting(
  import.meta.env.VITE_EXCHANGE_RATE_API_URL,
  'https://api.exchangerate-api.com/v4/latest/USD',
);
