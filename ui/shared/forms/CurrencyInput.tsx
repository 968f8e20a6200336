// The money field of the record dialogs: groups digits as the user types and
// reports the number (or null while the text holds none). An edit the field
// cannot read as an amount is refused: the text stays as it was and a line
// under the field says why.

import { useEffect, useState, type ChangeEvent } from 'react';

import { formatCurrencyInput, readAmountText } from '../format';
import { useRefusedInsertions } from './useRefusedInsertions';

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
  const [refusal, setRefusal] = useState('');
  const refusalOf = (typed: string) => {
    const reading = readAmountText(typed, { allowNegative });
    return reading.kind === 'refused' ? reading.message : undefined;
  };
  const inputRef = useRefusedInsertions(refusalOf, setRefusal);

  // While the user types, the text is theirs; outside changes show only once the focus has left.
  useEffect(() => {
    if (!isFocused) setText(displayTextOf(value, allowNegative));
  }, [value, allowNegative, isFocused]);

  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const typed = event.target.value;
    const reading = readAmountText(typed, { allowNegative });
    if (reading.kind === 'refused') {
      setRefusal(reading.message);
      return;
    }
    setRefusal('');
    setText(formatCurrencyInput(typed, { allowNegative }).formatted);
    onChangeValue(reading.kind === 'amount' ? reading.value : null);
  };

  const refusalId = id ? `${id}-refusal` : undefined;
  return (
    <>
      <input
        ref={inputRef}
        id={id}
        type="text"
        inputMode="decimal"
        autoComplete="off"
        className={className}
        placeholder={placeholder}
        disabled={disabled}
        value={text}
        aria-describedby={refusal ? refusalId : undefined}
        onChange={onChange}
        onFocus={() => setIsFocused(true)}
        onBlur={() => {
          setIsFocused(false);
          setRefusal('');
        }}
      />
      {refusal && (
        <div id={refusalId} className="form-modal-field-error amount-refusal" role="alert">
          {refusal}
        </div>
      )}
    </>
  );
}
