// The tax settings store; storage through the real settings table (ridgeward-devhost).

import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { appSettingsService } from '../../services/database';
import { startDevhost, type Devhost } from '../../../tests/page/devhost';
import { freshDatabase } from '../../../tests/page/state/support';
import {
  getEffectiveTaxRate,
  getTaxSettingsStore,
  initializeTaxSettingsStorage,
  loadTaxSettingsFromStorage,
  saveTaxSettingsToStorage,
} from './taxSettingsStore';

const overrides = () => getTaxSettingsStore().getState().taxRateOverrides;
const actions = () => getTaxSettingsStore().getState();

beforeEach(() => actions().resetAllTaxRateOverrides());

describe('effective rates', () => {
  it('fall back to the defaults and follow set and reset', () => {
    expect([getEffectiveTaxRate('CHF'), getEffectiveTaxRate('USD')]).toEqual([0, 0.238]);
    actions().setTaxRateOverride('USD', 0.15);
    actions().setTaxRateOverride('GBP', 0);
    expect([getEffectiveTaxRate('USD'), getEffectiveTaxRate('GBP')]).toEqual([0.15, 0]);
    actions().resetTaxRateOverride('USD');
    expect(getEffectiveTaxRate('USD')).toBe(0.238);
    expect(overrides()).toEqual({ GBP: 0 });
  });

  it('install a new map on every change', () => {
    const before = overrides();
    actions().setTaxRateOverride('EUR', 0.3);
    expect(overrides()).not.toBe(before);
    expect(before).toEqual({});
  });

  it('keep only supported codes with finite rates from 0 to 1 when loaded from outside', () => {
    actions().loadTaxRateOverrides({
      EUR: 0.3,
      GBP: 0,
      USD: 1,
      CHF: 1.5,
      JPY: -0.1,
      CAD: Number.NaN,
      AUD: '0.2',
      XYZ: 0.1,
    });
    expect(overrides()).toEqual({ EUR: 0.3, GBP: 0, USD: 1 });
  });
});

describe('storage', () => {
  it('does nothing before a storage is given', async () => {
    vi.resetModules();
    const fresh = await import('./taxSettingsStore');
    fresh.getTaxSettingsStore().getState().setTaxRateOverride('USD', 0.1);
    await expect(fresh.saveTaxSettingsToStorage()).resolves.toBeUndefined();
    await expect(fresh.loadTaxSettingsFromStorage()).resolves.toBeUndefined();
    expect(fresh.getTaxSettingsStore().getState().taxRateOverrides).toEqual({ USD: 0.1 });
  });

  describe('through the settings table', () => {
    let host: Devhost;
    beforeAll(async () => {
      host = await startDevhost();
      await freshDatabase(host);
      initializeTaxSettingsStorage(appSettingsService);
    });
    afterAll(async () => {
      await host?.stop();
    });

    it('saves compact JSON that a fresh start loads back', async () => {
      actions().setTaxRateOverride('USD', 0.15);
      actions().setTaxRateOverride('GBP', 0);
      await saveTaxSettingsToStorage();
      expect(await appSettingsService.getAppSetting('tax_rate_overrides')).toBe('{"USD":0.15,"GBP":0}');

      actions().resetAllTaxRateOverrides();
      await loadTaxSettingsFromStorage();
      expect(overrides()).toEqual({ USD: 0.15, GBP: 0 });
    });

    it.each([
      ['text that is not JSON', '{USD: 0.1'],
      ['JSON that is not an object', '[0.1]'],
    ])('leaves the overrides as they were for %s', async (_case, text) => {
      await appSettingsService.setAppSetting('tax_rate_overrides', text);
      await expect(loadTaxSettingsFromStorage()).resolves.toBeUndefined();
      expect(overrides()).toEqual({});
    });
  });
});
