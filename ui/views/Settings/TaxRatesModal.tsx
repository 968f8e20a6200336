// The capital-gains tax-rate overrides per currency. The dialog edits a draft
// of them: "Done" (or Enter) saves the whole draft at once and recomputes the
// current portfolio's summary; Escape, "×" and the backdrop drop it. A rate
// that cannot be read keeps the dialog open with the reason under its field.

import { useEffect, useRef, useState } from 'react';

import { DialogFrame } from '../../shared/dialog';
import { getDefaultTaxRateForCurrency } from '../../shared/analytics';
import { CurrencyInfo, SUPPORTED_CURRENCIES, type CurrencyCode } from '../../shared/domain';
import { readRateText } from '../../shared/format';
import { Icon } from '../../shared/icons';
import { logger } from '../../shared/logger';
import {
  getTaxSettingsStore,
  saveTaxSettingsToStorage,
  usePortfolioStore,
  type TaxRateOverrides,
} from '../../shared/store';
import { rateToPercentText } from './taxRateText';

import './TaxRatesModal.css';

export interface TaxRatesModalProps {
  isOpen: boolean;
  onClose: () => void;
}

type TypedEntries = Partial<Record<CurrencyCode, string>>;

function without<T>(entries: Partial<Record<CurrencyCode, T>>, code: CurrencyCode): Partial<Record<CurrencyCode, T>> {
  const { [code]: _dropped, ...rest } = entries;
  return rest;
}

const refusalOf = (text: string | undefined): string | undefined => {
  if (text === undefined) return undefined;
  const reading = readRateText(text);
  return reading.kind === 'refused' ? reading.message : undefined;
};

/** The draft with every readable typed entry taken in, or the first code whose entry is refused. */
function settledDraft(
  draft: TaxRateOverrides,
  typed: TypedEntries,
): { overrides: TaxRateOverrides } | { refused: CurrencyCode } {
  const overrides = { ...draft };
  for (const code of SUPPORTED_CURRENCIES) {
    const text = typed[code];
    // A field emptied and not typed into again keeps its rate.
    if (text === undefined || text.trim() === '') continue;
    const reading = readRateText(text);
    if (reading.kind === 'refused') return { refused: code };
    overrides[code] = reading.percent / 100;
  }
  return { overrides };
}

export function TaxRatesModal({ isOpen, onClose }: TaxRatesModalProps) {
  const recomputeSummary = usePortfolioStore((state) => state.recomputeSummary);
  const [draft, setDraft] = useState<TaxRateOverrides>({});
  const [typed, setTyped] = useState<TypedEntries>({});
  const [saveError, setSaveError] = useState('');
  const [isSaving, setIsSaving] = useState(false);
  const body = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!isOpen) return;
    setDraft(getTaxSettingsStore().getState().taxRateOverrides);
    setTyped({});
    setSaveError('');
  }, [isOpen]);

  if (!isOpen) return null;

  const fieldOf = (code: CurrencyCode) => body.current?.querySelector<HTMLInputElement>(`#tax-rate-${code}`);

  // Leaving a field takes a readable rate into the draft; a refused one stays with its reason.
  const settle = (code: CurrencyCode) => {
    const text = typed[code];
    if (text === undefined) return;
    if (text.trim() === '') {
      setTyped((entries) => without(entries, code));
      return;
    }
    const reading = readRateText(text);
    if (reading.kind === 'refused') return;
    setDraft((overrides) => ({ ...overrides, [code]: reading.percent / 100 }));
    setTyped((entries) => without(entries, code));
  };

  const reset = (code: CurrencyCode) => {
    setDraft((overrides) => without(overrides, code));
    setTyped((entries) => without(entries, code));
  };

  const done = async () => {
    if (isSaving) return;
    const settled = settledDraft(draft, typed);
    if ('refused' in settled) {
      fieldOf(settled.refused)?.focus();
      return;
    }
    const store = getTaxSettingsStore().getState();
    const before = store.taxRateOverrides;
    store.loadTaxRateOverrides(settled.overrides);
    setIsSaving(true);
    try {
      await saveTaxSettingsToStorage();
    } catch (failure) {
      // Nothing half-kept: the rates in use stay those that are stored.
      logger.error('[TaxRates] Failed to save tax rates:', failure);
      getTaxSettingsStore().getState().loadTaxRateOverrides(before);
      setSaveError('The tax rates could not be saved. Try again.');
      setIsSaving(false);
      return;
    }
    setIsSaving(false);
    try {
      recomputeSummary();
    } catch {
      // The rates are saved; a summary that cannot be recomputed now is recomputed on the next change.
    }
    onClose();
  };

  return (
    <div className="tax-rates-backdrop dialog-backdrop" onClick={isSaving ? undefined : onClose}>
      <DialogFrame
        className="tax-rates-dialog"
        labelledBy="tax-rates-title"
        onCancel={onClose}
        busy={isSaving}
        onSubmit={() => void done()}
      >
        <div className="tax-rates-header">
          <h2 id="tax-rates-title" className="tax-rates-title">
            Capital Gains Tax Rates
          </h2>
          <button type="button" className="tax-rates-close" aria-label="Close" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="tax-rates-body" ref={body}>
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
                const overridden = draft[code] !== undefined;
                const text = typed[code];
                const shown = text ?? rateToPercentText(draft[code] ?? getDefaultTaxRateForCurrency(code));
                const refusal = refusalOf(text?.trim() === '' ? undefined : text);
                return (
                  <tr key={code}>
                    <td className="tax-rates-code">{code}</td>
                    <td className="tax-rates-country">{CurrencyInfo[code]?.name ?? code}</td>
                    <td className="tax-rates-rate">
                      <input
                        id={`tax-rate-${code}`}
                        type="text"
                        inputMode="decimal"
                        aria-label={`${code} rate`}
                        aria-invalid={refusal ? true : undefined}
                        aria-describedby={refusal ? `tax-rate-${code}-refusal` : undefined}
                        className={`tax-rates-input${overridden ? ' tax-rates-input-overridden' : ''}${refusal ? ' tax-rates-input-refused' : ''}`}
                        value={shown}
                        disabled={isSaving}
                        onChange={(event) => {
                          const entry = event.target.value;
                          setTyped((entries) => ({ ...entries, [code]: entry }));
                          setSaveError('');
                        }}
                        onBlur={() => settle(code)}
                      />
                      <span className="tax-rates-percent">%</span>
                      {refusal && (
                        <div id={`tax-rate-${code}-refusal`} className="tax-rates-refusal" role="alert">
                          {refusal}
                        </div>
                      )}
                    </td>
                    <td className="tax-rates-reset-cell">
                      {overridden && (
                        <button
                          type="button"
                          className="tax-rates-reset"
                          title="Reset to default"
                          aria-label={`Reset ${code} to default`}
                          disabled={isSaving}
                          onClick={() => reset(code)}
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
          {saveError && (
            <div className="tax-rates-save-error" role="alert">
              {saveError}
            </div>
          )}
          <button type="button" className="tax-rates-done" disabled={isSaving} onClick={() => void done()}>
            {isSaving ? 'Saving...' : 'Done'}
          </button>
        </div>
      </DialogFrame>
    </div>
  );
}
