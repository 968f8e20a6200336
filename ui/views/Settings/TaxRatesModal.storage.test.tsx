// @vitest-environment jsdom
// The tax-rate overrides dialog over the real settings storage (ridgeward-devhost):
// what it shows, commits, refusals, reset, and the summary recomputed at once.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { assetInput, selectNewPortfolio, storeHostForFile } from '../../../tests/page/state/support';
import { invoke } from '../../services/bridge';
import { appSettingsService } from '../../services/database';
import { logger } from '../../shared/logger';
import { getStore, getTaxSettingsStore, initializeTaxSettingsStorage } from '../../shared/store';
import { TaxRatesModal } from './TaxRatesModal';

storeHostForFile();

beforeAll(() => {
  initializeTaxSettingsStorage(appSettingsService);
});

beforeEach(async () => {
  getTaxSettingsStore().getState().resetAllTaxRateOverrides();
  const portfolio = await selectNewPortfolio('Main');
  // A gain of 1000 in USD: the embedded tax is the USD rate times 1000.
  await getStore().getState().addAsset({ ...assetInput(portfolio.id, 'Shares', 3000), category: 'STOCKS', cost: 2000 });
});

afterEach(cleanup);

const field = (code: string) => screen.getByLabelText<HTMLInputElement>(`${code} rate`);
const resetButton = (code: string) => screen.queryByRole('button', { name: `Reset ${code} to default` });
const storedOverrides = async () => JSON.parse((await appSettingsService.getAppSetting('tax_rate_overrides')) ?? '{}');
const embeddedTax = () => getStore().getState().computedSummary?.embeddedTaxLiability;

async function enter(code: string, text: string) {
  const input = field(code);
  await userEvent.clear(input);
  if (text) await userEvent.type(input, text);
  fireEvent.blur(input);
}

describe('tax-rate overrides dialog', () => {
  it('lists every currency with its default rate and name, no override marks', () => {
    render(<TaxRatesModal isOpen onClose={() => {}} />);
    expect(screen.getAllByRole('row')).toHaveLength(33);
    expect(field('USD').value).toBe('23.8');
    expect(field('EUR').value).toBe('26.4');
    expect(field('CHF').value).toBe('0.0');
    expect(field('IDR').value).toBe('0.1');
    expect(screen.getByText('US Dollar')).toBeTruthy();
    expect(screen.getByText('Euro')).toBeTruthy();
    expect(resetButton('USD')).toBeNull();
    expect(field('USD').className).not.toContain('overridden');
  });

  it('commits a typed rate: stored, saved, marked and the summary recomputed', async () => {
    render(<TaxRatesModal isOpen onClose={() => {}} />);
    expect(embeddedTax()).toBeCloseTo(238, 6);
    await enter('USD', '15');
    // The typed text stays until the save has finished.
    await waitFor(() => expect(field('USD').value).toBe('15.0'));
    expect(await storedOverrides()).toEqual({ USD: 0.15 });
    expect(getTaxSettingsStore().getState().taxRateOverrides).toEqual({ USD: 0.15 });
    expect(field('USD').className).toContain('overridden');
    expect(resetButton('USD')).toBeTruthy();
    expect(embeddedTax()).toBeCloseTo(150, 6);

    await userEvent.click(resetButton('USD')!);
    await waitFor(() => expect(embeddedTax()).toBeCloseTo(238, 6));
    expect(await storedOverrides()).toEqual({});
    expect(field('USD').value).toBe('23.8');
    expect(resetButton('USD')).toBeNull();
  });

  it.each([
    ['the default value itself', '23.8', 0.238, '23.8'],
    ['a trailing percent sign', '12.5%', 0.125, '12.5'],
    ['the upper bound', '100', 1, '100.0'],
    ['zero, meaning no tax', '0', 0, '0.0'],
  ])('takes %s as an override', async (_name, text, rate, shown) => {
    render(<TaxRatesModal isOpen onClose={() => {}} />);
    await enter('USD', text);
    await waitFor(() => expect(field('USD').value).toBe(shown));
    expect(resetButton('USD')).toBeTruthy();
    expect(getTaxSettingsStore().getState().taxRateOverrides.USD).toBeCloseTo(rate, 12);
  });

  it.each([['150'], ['-1'], [''], ['abc']])('drops %j and shows the previous rate again', async (text) => {
    render(<TaxRatesModal isOpen onClose={() => {}} />);
    await enter('GBP', '18');
    await waitFor(() => expect(field('GBP').value).toBe('18.0'));
    await enter('GBP', text);
    await waitFor(() => expect(field('GBP').value).toBe('18.0'));
    expect(await storedOverrides()).toEqual({ GBP: 0.18 });
  });

  it('keeps a rate whose save fails pending and logs it, rejecting nothing unobserved', async () => {
    const logged = vi.spyOn(logger, 'error').mockImplementation(() => undefined);
    const sql = (query: string) => invoke('plugin:sql|execute', { db: 'sqlite:ridgeward.db', query, values: [] });
    await sql("CREATE TRIGGER block_settings BEFORE INSERT ON app_settings BEGIN SELECT RAISE(ABORT, 'blocked'); END");
    try {
      render(<TaxRatesModal isOpen onClose={() => {}} />);
      await enter('USD', '15');
      await waitFor(() => expect(logged).toHaveBeenCalledWith('[TaxRates] Failed to save tax rates:', expect.any(Error)));
      expect(field('USD').value).toBe('15');
      expect(getTaxSettingsStore().getState().taxRateOverrides).toEqual({ USD: 0.15 });
      expect(await storedOverrides()).toEqual({});
    } finally {
      await sql('DROP TRIGGER block_settings');
      logged.mockRestore();
    }
  });

  it('leaves everything unchanged when a field is only focused and left', async () => {
    render(<TaxRatesModal isOpen onClose={() => {}} />);
    fireEvent.focus(field('USD'));
    fireEvent.blur(field('USD'));
    expect(getTaxSettingsStore().getState().taxRateOverrides).toEqual({});
    expect(await appSettingsService.getAppSetting('tax_rate_overrides')).toBeNull();
  });

  it('closes by Escape, backdrop, × and Done, but not by a click inside; draws nothing closed', async () => {
    const onClose = vi.fn();
    const { rerender, container } = render(<TaxRatesModal isOpen onClose={onClose} />);
    await userEvent.click(screen.getByText('Capital Gains Tax Rates'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    await userEvent.click(screen.getByRole('button', { name: 'Close' }));
    await userEvent.click(screen.getByRole('button', { name: 'Done' }));
    await userEvent.click(container.querySelector('.tax-rates-backdrop')!);
    expect(onClose).toHaveBeenCalledTimes(4);
    rerender(<TaxRatesModal isOpen={false} onClose={onClose} />);
    expect(container.innerHTML).toBe('');
  });
});
