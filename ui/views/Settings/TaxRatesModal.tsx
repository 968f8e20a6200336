// The capital-gains tax-rate overrides per currency. Each committed entry is
// saved at once and the current portfolio's summary recomputed; closing only
// closes.

import { useEffect, useState } from 'react';

import { DialogFrame } from '../../shared/dialog';
import { CurrencyInfo, SUPPORTED_CURRENCIES, type CurrencyCode } from '../../shared/domain';
import { Icon } from '../../shared/icons';
import { logger } from '../../shared/logger';
import { saveTaxSettingsToStorage, usePortfolioStore, useTaxSettings } from '../../shared/store';
import { percentageToRate, rateToPercentText } from './taxRateText';

import './TaxRatesModal.css';

export interface TaxRatesModalProps {
  isOpen: boolean;
  onClose: () => void;
}

type PendingEntries = Partial<Record<CurrencyCode, string>>;

function withoutEntry(entries: PendingEntries, code: CurrencyCode): PendingEntries {
  const { [code]: _dropped, ...rest } = entries;
  return rest;
}

export function TaxRatesModal({ isOpen, onClose }: TaxRatesModalProps) {
  const { taxRateOverrides, getEffectiveTaxRate, setTaxRateOverride, resetTaxRateOverride } = useTaxSettings();
  const recomputeSummary = usePortfolioStore((state) => state.recomputeSummary);
  const [pending, setPending] = useState<PendingEntries>({});

  useEffect(() => {
    if (isOpen) setPending({});
  }, [isOpen]);

  if (!isOpen) return null;

  const recompute = () => {
    try {
      recomputeSummary();
    } catch {
      // The overrides are saved; a summary that cannot be recomputed now is recomputed on the next change.
    }
  };

  // Stores the overrides. A failing save keeps the new value in the store for
  // this run and the row's pending entry; it is logged rather than left to
  // reject unobserved, which would cover the whole program until a reload.
  const save = async (): Promise<boolean> => {
    try {
      await saveTaxSettingsToStorage();
      return true;
    } catch (failure) {
      logger.error('[TaxRates] Failed to save tax rates:', failure);
      return false;
    }
  };

  const commit = async (code: CurrencyCode) => {
    const entry = pending[code];
    if (entry === undefined) return;
    const rate = percentageToRate(entry);
    if (rate !== null) {
      setTaxRateOverride(code, rate);
      if (!(await save())) return;
      recompute();
    }
    setPending((entries) => withoutEntry(entries, code));
  };

  const reset = async (code: CurrencyCode) => {
    resetTaxRateOverride(code);
    if (!(await save())) return;
    recompute();
    setPending((entries) => withoutEntry(entries, code));
  };

  return (
    <div className="tax-rates-backdrop dialog-backdrop" onClick={onClose}>
      <DialogFrame className="tax-rates-dialog" labelledBy="tax-rates-title" onCancel={onClose}>
        <div className="tax-rates-header">
          <h2 id="tax-rates-title" className="tax-rates-title">
            Capital Gains Tax Rates
          </h2>
          <button type="button" className="tax-rates-close" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="tax-rates-body">
          <p className="tax-rates-intro">
            Tax rates used to calculate contingent tax liability on unrealized gains. Rates are per-currency and apply
            across all portfolios.
          </p>
          <table className="tax-rates-table">
            <thead>
              <tr>
                <th>Currency</th>
                <th>Country</th>
                <th className="tax-rates-rate-heading">Rate</th>
                <th className="tax-rates-reset-heading" />
              </tr>
            </thead>
            <tbody>
              {SUPPORTED_CURRENCIES.map((code) => {
                const overridden = taxRateOverrides[code] !== undefined;
                const shown = pending[code] ?? rateToPercentText(getEffectiveTaxRate(code));
                return (
                  <tr key={code}>
                    <td className="tax-rates-code">{code}</td>
                    <td className="tax-rates-country">{CurrencyInfo[code]?.name ?? code}</td>
                    <td className="tax-rates-rate">
                      <input
                        type="text"
                        inputMode="decimal"
                        aria-label={`${code} rate`}
                        className={`tax-rates-input${overridden ? ' tax-rates-input-overridden' : ''}`}
                        value={shown}
                        onChange={(event) => {
                          const text = event.target.value;
                          setPending((entries) => ({ ...entries, [code]: text }));
                        }}
                        onBlur={() => void commit(code)}
                      />
                      <span className="tax-rates-percent">%</span>
                    </td>
                    <td className="tax-rates-reset-cell">
                      {overridden && (
                        <button
                          type="button"
                          className="tax-rates-reset"
                          title="Reset to default"
                          aria-label={`Reset ${code} to default`}
                          onClick={() => void reset(code)}
                        >
                          <Icon name="refresh" size={14} />
                        </button>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
        <div className="tax-rates-footer">
          <button type="button" className="tax-rates-done" onClick={onClose}>
            Done
          </button>
        </div>
      </DialogFrame>
    </div>
  );
}
