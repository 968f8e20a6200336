// @vitest-environment jsdom
// The tax settings' slice on a store of its own, and the view hook over the global store.

import { act, renderHook } from '@testing-library/react';
import { beforeEach, describe, expect, it } from 'vitest';
import { createStore } from 'zustand/vanilla';

import { createTaxSettingsSlice, taxSettingsStore, useTaxSettings, type TaxSettingsState } from './taxSettingsStore';

beforeEach(() => taxSettingsStore.getState().resetAllTaxRateOverrides());

describe('createTaxSettingsSlice', () => {
  it('starts empty and keeps its actions while every change installs a new map', () => {
    const store = createStore<TaxSettingsState>()(createTaxSettingsSlice);
    const first = store.getState();
    expect(first.taxRateOverrides).toEqual({});
    first.setTaxRateOverride('USD', 0.1);
    first.setTaxRateOverride('EUR', 0);
    const afterSet = store.getState();
    expect(afterSet.taxRateOverrides).toEqual({ USD: 0.1, EUR: 0 });
    first.resetTaxRateOverride('USD');
    expect(store.getState().taxRateOverrides).toEqual({ EUR: 0 });
    expect(store.getState().taxRateOverrides).not.toBe(afterSet.taxRateOverrides);
    first.resetAllTaxRateOverrides();
    expect(store.getState().taxRateOverrides).toEqual({});
    expect(store.getState().setTaxRateOverride).toBe(first.setTaxRateOverride);
    // A store of its own: the global one saw none of it.
    expect(taxSettingsStore.getState().taxRateOverrides).toEqual({});
  });
});

describe('useTaxSettings', () => {
  it('redraws with each change of the global store and answers rates from the map it shows', () => {
    const { result } = renderHook(() => useTaxSettings());
    expect(result.current.getEffectiveTaxRate('USD')).toBe(0.238);
    act(() => result.current.setTaxRateOverride('USD', 0.15));
    expect(result.current.taxRateOverrides).toEqual({ USD: 0.15 });
    expect(result.current.getEffectiveTaxRate('USD')).toBe(0.15);
    act(() => taxSettingsStore.getState().setTaxRateOverride('CHF', 0.05));
    expect(result.current.getEffectiveTaxRate('CHF')).toBe(0.05);
    act(() => result.current.resetTaxRateOverride('USD'));
    expect(result.current.getEffectiveTaxRate('USD')).toBe(0.238);
    act(() => result.current.resetAllTaxRateOverrides());
    expect(result.current.taxRateOverrides).toEqual({});
  });
});
