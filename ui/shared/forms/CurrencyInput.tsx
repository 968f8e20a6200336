// The money field of the record dialogs: groups digits as the user types and
// reports the number (or null while the text holds none). An edit the field
// cannot read as an amount is refused: the text stays as it was and a line
// under the field says why.
//
// The field's own commas are moved as the digits change; a comma the user
// types must stand between groups of three digits. While such a grouping is
// under way ("12,5" on its way to "12,500") the text stays as typed, the
// line says what is expected, and the field holds no amount, also after the
// focus has left: "12,5" never becomes 125.

import { useEffect, useRef, useState, type ChangeEvent } from 'react';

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
// Made once, on the first use: toLocaleString with options makes one per call.
let plainDecimals: Intl.NumberFormat | undefined;

function plainDecimalText(value: number): string {
  plainDecimals ??= new Intl.NumberFormat('en-US', { useGrouping: false, maximumFractionDigits: 20 });
  return plainDecimals.format(value);
}

const commaCount = (text: string): number => text.split(',').length - 1;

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
  // Drawn with its value at once; the effect below keeps it in step afterwards.
  const [text, setText] = useState(() => displayTextOf(value, allowNegative));
  const [isFocused, setIsFocused] = useState(false);
  const [refusal, setRefusal] = useState('');
  // The text holds commas that the user typed, in a grouping not yet finished.
  const groupingUnderWay = useRef(false);

  // The user's own commas are read as written; the field's own are dropped and put back.
  const readingOf = (typed: string) => {
    const userCommas = commaCount(typed) > 0 && (groupingUnderWay.current || commaCount(typed) > commaCount(text));
    return readAmountText(userCommas ? typed : typed.replace(/,/g, ''), { allowNegative });
  };
  const refusalOf = (typed: string) => {
    const reading = readingOf(typed);
    return reading.kind === 'refused' ? reading.message : undefined;
  };
  const inputRef = useRefusedInsertions(refusalOf, setRefusal);

  // While the user types, the text is theirs; outside changes show only once the focus has left.
  // An unfinished grouping stays on display until the value changes from outside.
  useEffect(() => {
    if (isFocused || (groupingUnderWay.current && value === null)) return;
    groupingUnderWay.current = false;
    setText(displayTextOf(value, allowNegative));
  }, [value, allowNegative, isFocused]);

  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const typed = event.target.value;
    const reading = readingOf(typed);
    if (reading.kind === 'refused') {
      setRefusal(reading.message);
      return;
    }
    if (reading.kind === 'incomplete') {
      groupingUnderWay.current = true;
      setRefusal(reading.message);
      setText(typed);
      onChangeValue(null);
      return;
    }
    groupingUnderWay.current = false;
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
          if (!groupingUnderWay.current) setRefusal('');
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
