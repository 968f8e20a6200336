// @vitest-environment jsdom
// The tax-rate overrides dialog over the real settings storage (ridgeward-devhost):
// what it shows, the draft saved on Done or dropped on Escape, refusals with
// their reasons, reset, and the summary recomputed on saving.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';

import { assetInput, selectNewPortfolio, storeHostForFile } from '../../../tests/page/state/support';
import { invoke } from '../../services/bridge';
import { appSettingsService } from '../../services/database';
import { logger } from '../../shared/logger';
import { getStore, getTaxSettingsStore, initializeTaxSettingsStorage } from '../../shared/store';
import { RATE_REFUSALS } from '../../shared/format';
import { TYPED_NUMBERS } from '../../shared/format/__fixtures__/typedNumbers';
import { TaxRatesModal } from './TaxRatesModal';

storeHostForFile();

beforeAll(() => {
  initializeTaxSettingsStorage(appSettingsService);
});

beforeEach(async () => {
  getTaxSettingsStore().getState().resetAllTaxRateOverrides();
  const portfolio = await selectNewPortfolio('Main');
  // A gain of 1000 in USD: the embedded tax is the USD rate times 1000.
  await getStore()
    .getState()
    .addAsset({ ...assetInput(portfolio.id, 'Shares', 3000), category: 'STOCKS', cost: 2000 });
});

afterEach(cleanup);

const field = (code: string) => screen.getByLabelText<HTMLInputElement>(`${code} rate`);
const resetButton = (code: string) => screen.queryByRole('button', { name: `Reset ${code} to default` });
const storedOverrides = async () => JSON.parse((await appSettingsService.getAppSetting('tax_rate_overrides')) ?? '{}');
const embeddedTax = () => getStore().getState().computedSummary?.embeddedTaxLiability;
const overridesInUse = () => getTaxSettingsStore().getState().taxRateOverrides;
const refusalUnder = (code: string) => {
  const described = field(code).getAttribute('aria-describedby');
  return described ? document.getElementById(described)?.textContent : undefined;
};

// Pasted in one go: typing the table's 309 digits key by key takes longer than a test may.
async function type(code: string, text: string) {
  const input = field(code);
  await userEvent.clear(input);
  if (text) await userEvent.paste(text);
}

function openDialog() {
  const onClose = vi.fn();
  const view = render(<TaxRatesModal isOpen onClose={onClose} />);
  return { onClose, ...view };
}

describe('tax-rate overrides dialog', () => {
  it('lists every currency with its default rate and name, no override marks', () => {
    openDialog();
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

  it('keeps edits in the dialog until Done, which saves them all and recomputes the summary', async () => {
    const { onClose } = openDialog();
    expect(embeddedTax()).toBeCloseTo(238, 6);
    await type('USD', '15');
    await userEvent.tab();
    expect(field('USD').value).toBe('15.0');
    expect(field('USD').className).toContain('overridden');
    expect(resetButton('USD')).toBeTruthy();
    expect(overridesInUse()).toEqual({});

    await type('GBP', '18');
    await userEvent.click(screen.getByRole('button', { name: 'Done' }));
    await waitFor(() => expect(onClose).toHaveBeenCalledOnce());
    expect(await storedOverrides()).toEqual({ USD: 0.15, GBP: 0.18 });
    expect(overridesInUse()).toEqual({ USD: 0.15, GBP: 0.18 });
    expect(embeddedTax()).toBeCloseTo(150, 6);
  });

  it('resets a rate to its default on Done', async () => {
    getTaxSettingsStore().getState().setTaxRateOverride('USD', 0.15);
    const { onClose } = openDialog();
    await userEvent.click(resetButton('USD')!);
    expect(field('USD').value).toBe('23.8');
    expect(resetButton('USD')).toBeNull();
    await userEvent.click(screen.getByRole('button', { name: 'Done' }));
    await waitFor(() => expect(onClose).toHaveBeenCalledOnce());
    expect(await storedOverrides()).toEqual({});
    expect(embeddedTax()).toBeCloseTo(238, 6);
  });

  // Regression: "12,5" became 12 % and "150" went back to the default, both without a word.
  it.each(TYPED_NUMBERS.map(([text, , rate]) => [text, rate] as const))('%j then Enter: %s', async (text, outcome) => {
    const { onClose } = openDialog();
    await type('USD', text);
    await userEvent.keyboard('{Enter}');
    if (typeof outcome === 'number') {
      await waitFor(() => expect(onClose).toHaveBeenCalledOnce());
      expect(overridesInUse().USD).toBeCloseTo(outcome / 100, 12);
      expect(await storedOverrides()).toEqual({ USD: overridesInUse().USD });
      return;
    }
    expect(refusalUnder('USD')).toBe(RATE_REFUSALS[outcome]);
    expect(field('USD').value).toBe(text);
    expect(field('USD').getAttribute('aria-invalid')).toBe('true');
    expect(document.activeElement).toBe(field('USD'));
    expect(onClose).not.toHaveBeenCalled();
    expect(overridesInUse()).toEqual({});
  });

  it('keeps a refused rate with its reason when the field is left, and Done does not close over it', async () => {
    const { onClose } = openDialog();
    await type('GBP', '150');
    await userEvent.tab();
    expect(field('GBP').value).toBe('150');
    expect(refusalUnder('GBP')).toBe(RATE_REFUSALS.range);
    await userEvent.click(screen.getByRole('button', { name: 'Done' }));
    expect(document.activeElement).toBe(field('GBP'));
    expect(onClose).not.toHaveBeenCalled();
    await type('GBP', '15');
    expect(refusalUnder('GBP')).toBeUndefined();
  });

  // Regression: Escape kept the EUR rate (saved when its field was left) and lost the GBP one.
  it('drops every edit on Escape', async () => {
    const { onClose, rerender } = openDialog();
    await type('EUR', '30');
    await userEvent.tab();
    await type('GBP', '33');
    await userEvent.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledOnce();
    expect(overridesInUse()).toEqual({});
    expect(await appSettingsService.getAppSetting('tax_rate_overrides')).toBeNull();
    rerender(<TaxRatesModal isOpen={false} onClose={onClose} />);
    rerender(<TaxRatesModal isOpen onClose={onClose} />);
    expect(field('EUR').value).toBe('26.4');
    expect(field('GBP').value).toBe('20.0');
  });

  it('stays open with a message when the save fails, the rates in use left as stored', async () => {
    const logged = vi.spyOn(logger, 'error').mockImplementation(() => undefined);
    const sql = (query: string) => invoke('plugin:sql|execute', { db: 'sqlite:ridgeward.db', query, values: [] });
    await sql("CREATE TRIGGER block_settings BEFORE INSERT ON app_settings BEGIN SELECT RAISE(ABORT, 'blocked'); END");
    try {
      const { onClose } = openDialog();
      await type('USD', '15');
      await userEvent.keyboard('{Enter}');
      await screen.findByText('The tax rates could not be saved. Try again.');
      expect(logged).toHaveBeenCalledWith('[TaxRates] Failed to save tax rates:', expect.any(Error));
      expect(onClose).not.toHaveBeenCalled();
      expect(field('USD').value).toBe('15');
      expect(overridesInUse()).toEqual({});
      expect(await storedOverrides()).toEqual({});
    } finally {
      await sql('DROP TRIGGER block_settings');
      logged.mockRestore();
    }
  });

  it('leaves everything unchanged when a field is only focused and left', async () => {
    openDialog();
    fireEvent.focus(field('USD'));
    fireEvent.blur(field('USD'));
    expect(getTaxSettingsStore().getState().taxRateOverrides).toEqual({});
    expect(await appSettingsService.getAppSetting('tax_rate_overrides')).toBeNull();
  });

  it('closes by Escape, backdrop, × and Done, but not by a click inside; draws nothing closed', async () => {
    const { onClose, rerender, container } = openDialog();
    await userEvent.click(screen.getByText('Capital Gains Tax Rates'));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { key: 'Escape' });
    await userEvent.click(screen.getByRole('button', { name: 'Close' }));
    await userEvent.click(container.querySelector('.tax-rates-backdrop')!);
    await userEvent.click(screen.getByRole('button', { name: 'Done' }));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(4));
    rerender(<TaxRatesModal isOpen={false} onClose={onClose} />);
    expect(container.innerHTML).toBe('');
  });
});
