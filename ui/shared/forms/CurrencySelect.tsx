// The currency picker of the record dialogs.

import type { CurrencyCode } from '../domain';
import { CurrencyInfo } from '../domain';
import { getCurrencySymbol, getSupportedCurrencies } from '../format';

export interface CurrencySelectProps {
  value: CurrencyCode;
  onChange: (code: CurrencyCode) => void;
  className?: string;
  id?: string;
  disabled?: boolean;
}

function currencyCaption(code: CurrencyCode): string {
  return `${code} (${getCurrencySymbol(code)}) - ${CurrencyInfo[code].name}`;
}

// The list never changes during a run, so it is built once.
const CURRENCY_OPTIONS = getSupportedCurrencies().map((code) => (
  <option key={code} value={code}>
    {currencyCaption(code)}
  </option>
));

export function CurrencySelect({ value, onChange, className = '', id, disabled = false }: CurrencySelectProps) {
  return (
    <select
      id={id}
      className={`form-modal-select ${className}`.trimEnd()}
      disabled={disabled}
      value={value}
      onChange={(event) => onChange(event.target.value as CurrencyCode)}
    >
      {CURRENCY_OPTIONS}
    </select>
  );
}
