// The shape of the per-currency tax-rate overrides and the one filter that
// every outside source of them (the stored setting, package files) passes.

import { isCurrencyCode, type CurrencyCode } from '../domain/currencies';

/** Overridden codes only; a present 0 means no tax. Rates are fractions. */
export type TaxRateOverrides = Partial<Record<CurrencyCode, number>>;

/** Overrides from outside may hold anything: keeps supported codes with finite rates from 0 to 1. */
export function usableTaxRateOverrides(overrides: Readonly<Record<string, unknown>>): TaxRateOverrides {
  const usable: TaxRateOverrides = {};
  for (const [code, rate] of Object.entries(overrides)) {
    if (isCurrencyCode(code) && typeof rate === 'number' && Number.isFinite(rate) && rate >= 0 && rate <= 1) {
      usable[code] = rate;
    }
  }
  return usable;
}
