// The money field of the record dialogs: groups digits as the user types and
// reports the number (or null while the text holds none).

import { useEffect, useState, type ChangeEvent } from 'react';

import { formatCurrencyInput, parseCurrencyInput, sanitizeCurrencyInput } from '../format';

export interface CurrencyInputProps {
  value: number | null;
  onChangeValue: (value: number | null) => void;
  allowNegative?: boolean;
  placeholder?: string;
  className?: string;
  id?: string;
  disabled?: boolean;
}

// Positional notation for every finite number: String() would give "1e-7",
// which the input rules would read as the digits "17".
function plainDecimalText(value: number): string {
  return value.toLocaleString('en-US', { useGrouping: false, maximumFractionDigits: 20 });
}

export function displayTextOf(value: number | null, allowNegative: boolean): string {
  if (value === null || !Number.isFinite(value)) return '';
  return formatCurrencyInput(plainDecimalText(value), { allowNegative }).formatted;
}

export function CurrencyInput({
  value,
  onChangeValue,
  allowNegative = false,
  placeholder = '0.00',
  className = '',
  id,
  disabled = false,
}: CurrencyInputProps) {
  const [text, setText] = useState('');
  const [isFocused, setIsFocused] = useState(false);

  // While the user types, the text is theirs; outside changes show only once the focus has left.
  useEffect(() => {
    if (!isFocused) setText(displayTextOf(value, allowNegative));
  }, [value, allowNegative, isFocused]);

  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const cleaned = sanitizeCurrencyInput(event.target.value, allowNegative);
    const { formatted, raw } = formatCurrencyInput(cleaned, { allowNegative });
    setText(formatted);
    onChangeValue(parseCurrencyInput(raw));
  };

  return (
    <input
      id={id}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      className={className}
      placeholder={placeholder}
      disabled={disabled}
      value={text}
      onChange={onChange}
      onFocus={() => setIsFocused(true)}
      onBlur={() => setIsFocused(false)}
    />
  );
}
