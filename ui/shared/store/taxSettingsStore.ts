// The user's capital-gains tax-rate overrides per currency, kept in a small
// global store and saved as one application setting. Callers save explicitly
// after a change; the actions never write by themselves.

import { useCallback, useMemo } from 'react';
import { useStore } from 'zustand';
import { createStore, type StateCreator } from 'zustand/vanilla';

import { getDefaultTaxRateForCurrency } from '../analytics';
import type { CurrencyCode } from '../domain';
import type { TaxSettingsStorage } from '../storage';
import { usableTaxRateOverrides, type TaxRateOverrides } from './taxRateOverrides';

export type { TaxRateOverrides } from './taxRateOverrides';

export interface TaxSettingsState {
  taxRateOverrides: TaxRateOverrides;
  setTaxRateOverride: (code: CurrencyCode, rate: number) => void;
  resetTaxRateOverride: (code: CurrencyCode) => void;
  resetAllTaxRateOverrides: () => void;
  /** Replaces every override; keeps only supported codes with finite rates from 0 to 1. */
  loadTaxRateOverrides: (overrides: Readonly<Record<string, unknown>>) => void;
}

const TAX_RATE_OVERRIDES_KEY = 'tax_rate_overrides';

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export const createTaxSettingsSlice: StateCreator<TaxSettingsState> = (set) => ({
  taxRateOverrides: {},
  setTaxRateOverride: (code, rate) =>
    set((state) => ({ taxRateOverrides: { ...state.taxRateOverrides, [code]: rate } })),
  resetTaxRateOverride: (code) =>
    set((state) => {
      const { [code]: _removed, ...rest } = state.taxRateOverrides;
      return { taxRateOverrides: rest };
    }),
  resetAllTaxRateOverrides: () => set({ taxRateOverrides: {} }),
  loadTaxRateOverrides: (overrides) => set({ taxRateOverrides: usableTaxRateOverrides(overrides) }),
});

export const taxSettingsStore = createStore<TaxSettingsState>()(createTaxSettingsSlice);

export function getTaxSettingsStore() {
  return taxSettingsStore;
}

function effectiveRate(overrides: TaxRateOverrides, code: CurrencyCode): number {
  const override = overrides[code];
  return override !== undefined ? override : getDefaultTaxRateForCurrency(code);
}

/** The override of the code at this moment (0 included), else the currency's default rate. */
export function getEffectiveTaxRate(code: CurrencyCode): number {
  return effectiveRate(taxSettingsStore.getState().taxRateOverrides, code);
}

export function useTaxSettings() {
  const taxRateOverrides = useStore(taxSettingsStore, (state) => state.taxRateOverrides);
  const { setTaxRateOverride, resetTaxRateOverride, resetAllTaxRateOverrides } = taxSettingsStore.getState();
  const getEffective = useCallback((code: CurrencyCode) => effectiveRate(taxRateOverrides, code), [taxRateOverrides]);
  return useMemo(
    () => ({
      taxRateOverrides,
      getEffectiveTaxRate: getEffective,
      setTaxRateOverride,
      resetTaxRateOverride,
      resetAllTaxRateOverrides,
    }),
    [taxRateOverrides, getEffective, setTaxRateOverride, resetTaxRateOverride, resetAllTaxRateOverrides],
  );
}

let taxSettingsStorage: TaxSettingsStorage | null = null;

export function initializeTaxSettingsStorage(storage: TaxSettingsStorage): void {
  taxSettingsStorage = storage;
}

/** Loads the stored overrides; a missing, empty or unreadable setting leaves them as they are. */
export async function loadTaxSettingsFromStorage(): Promise<void> {
  if (!taxSettingsStorage) return;
  try {
    const text = await taxSettingsStorage.getAppSetting(TAX_RATE_OVERRIDES_KEY);
    if (!text) return;
    const parsed: unknown = JSON.parse(text);
    if (isPlainObject(parsed)) taxSettingsStore.getState().loadTaxRateOverrides(parsed);
  } catch {
    // An unreadable setting counts as none.
  }
}

/** Writes the current overrides as compact JSON; a failing write reaches the caller. */
export async function saveTaxSettingsToStorage(): Promise<void> {
  if (!taxSettingsStorage) return;
  const text = JSON.stringify(taxSettingsStore.getState().taxRateOverrides);
  await taxSettingsStorage.setAppSetting(TAX_RATE_OVERRIDES_KEY, text);
}
