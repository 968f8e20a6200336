// The grid's cell editors. A change without commit only updates the open
// editor; Enter or a choice commits; Escape closes without committing.

import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import type { RenderEditCellProps } from 'react-data-grid';
import type { UnreadableValues } from '../shared/domain';
import { readAmountText, UNREADABLE_FIELD_HINT } from '../shared/format';
import { amountColumnOf, amountStillUnread, typedAmount, useRefusedInsertions } from '../shared/forms';
import { parsePercentage } from './rowModel';

type Props<R> = RenderEditCellProps<R>;

const valueOf = <R,>(row: R, key: string): unknown => (row as Record<string, unknown>)[key];
const withValue = <R,>(row: R, key: string, value: unknown): R => ({ ...row, [key]: value });
const numberText = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? String(value) : '');

function useFocusAndSelect() {
  const ref = useRef<HTMLInputElement>(null);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, []);
  return ref;
}

function escapeCloses(onClose: (commit?: boolean) => void) {
  return (event: KeyboardEvent) => {
    if (event.key !== 'Escape') return;
    event.preventDefault();
    onClose(false);
  };
}

/** The stored form of a text that could not be read, when the cell holds one. */
function unreadTextOf(row: unknown, value: unknown): string | undefined {
  const { unreadable } = row as { unreadable?: UnreadableValues };
  return typeof value === 'string' && Object.values(unreadable ?? {}).includes(value) ? value : undefined;
}

export function TextCellEditor<R>({ row, column, onRowChange, onClose }: Props<R>) {
  const ref = useFocusAndSelect();
  const current = valueOf(row, column.key);
  // A text that could not be read opens empty and, emptied again, holds its stored form, which the save keeps.
  const [stored] = useState(() => unreadTextOf(row, current));
  const kept = (typed: string) => (typed === '' && stored !== undefined ? stored : typed);
  const unread = stored !== undefined && current === stored;
  return (
    <>
      <input
        ref={ref}
        className="bulk-entry-text-editor"
        autoComplete="off"
        value={unread || typeof current !== 'string' ? '' : current}
        onChange={(event) => onRowChange(withValue(row, column.key, kept(event.target.value)))}
        onKeyDown={(event) => {
          if (event.key === 'Enter') onRowChange(withValue(row, column.key, kept(event.currentTarget.value)), true);
          else escapeCloses(onClose)(event);
        }}
      />
      {unread && <div className="bulk-entry-cell-refusal bulk-entry-cell-unread">{UNREADABLE_FIELD_HINT}</div>}
    </>
  );
}

/** What an editor makes of its text: a value for the cell, a refusal, or a text still to be finished. */
type CellReading =
  | { kind: 'value'; value: number | null }
  | { kind: 'refused'; message: string }
  /** Kept in the editor with the message, but the cell keeps its value and Enter stores nothing. */
  | { kind: 'pending'; message: string };

interface NumberEditorSettings {
  className: string;
  read: (text: string) => CellReading;
}

function NumberEditor<R>({
  row,
  column,
  onRowChange,
  onClose,
  settings,
}: Props<R> & { settings: NumberEditorSettings }) {
  const [text, setText] = useState(() => numberText(valueOf(row, column.key)));
  const [refusal, setRefusal] = useState('');
  // What the cell held when the editor opened: an unfinished text leaves it so, also when a click outside commits.
  const [opening] = useState(() => valueOf(row, column.key));
  // A refused edit leaves the cell as it was: what the field still shows is
  // only the start of what the user meant ("1.23" of "1.234,56").
  const refuse = (message: string) => {
    setRefusal(message);
    onRowChange(withValue(row, column.key, opening));
  };
  // A refused key is stopped before it lands, so a selected text stays selected.
  const refusalOf = (typed: string) => {
    const reading = settings.read(typed);
    return reading.kind === 'refused' ? reading.message : undefined;
  };
  const ref = useRefusedInsertions(refusalOf, refuse);
  useEffect(() => {
    ref.current?.focus();
    ref.current?.select();
  }, [ref]);
  // Emptied, a cell whose stored value could not be read holds that value again (NaN), which the save keeps.
  const stored = row as { unreadable?: UnreadableValues };
  const storedColumn = amountColumnOf(column.key);
  const kept = (value: number | null) => typedAmount(stored, storedColumn, value);
  const unread = amountStillUnread(stored, storedColumn, valueOf(row, column.key) as number | null);
  return (
    <>
      <input
        ref={ref}
        className={settings.className}
        inputMode="decimal"
        placeholder="0.00"
        autoComplete="off"
        aria-invalid={refusal ? true : undefined}
        title={refusal || undefined}
        value={text}
        onChange={(event) => {
          const typed = event.target.value;
          const reading = settings.read(typed);
          if (reading.kind === 'refused') {
            refuse(reading.message);
            return;
          }
          setText(typed);
          setRefusal(reading.kind === 'pending' ? reading.message : '');
          onRowChange(withValue(row, column.key, reading.kind === 'pending' ? opening : kept(reading.value)));
        }}
        onKeyDown={(event) => {
          if (event.key === 'Enter') {
            const reading = settings.read(text);
            if (reading.kind === 'value' && !refusal) {
              onRowChange(withValue(row, column.key, kept(reading.value)), true);
              return;
            }
            // The editor stays open with its message; the grid's own Enter would commit the row as it stands.
            event.preventDefault();
            event.stopPropagation();
          } else escapeCloses(onClose)(event);
        }}
      />
      {refusal && (
        <div className="bulk-entry-cell-refusal" role="alert">
          {refusal}
        </div>
      )}
      {!refusal && unread && (
        <div className="bulk-entry-cell-refusal bulk-entry-cell-unread">{UNREADABLE_FIELD_HINT}</div>
      )}
    </>
  );
}

const AMOUNT_SETTINGS: NumberEditorSettings = {
  className: 'bulk-entry-currency-editor',
  read: (text) => {
    const reading = readAmountText(text, { allowNegative: true });
    switch (reading.kind) {
      case 'refused':
        return { kind: 'refused', message: reading.message };
      case 'incomplete':
        return { kind: 'pending', message: reading.message };
      case 'amount':
        return { kind: 'value', value: reading.value };
      default:
        return { kind: 'value', value: null };
    }
  },
};

const PERCENT_SHAPE = /^-?\d*\.?\d*%?$/;

const PERCENT_SETTINGS: NumberEditorSettings = {
  className: 'bulk-entry-percentage-editor',
  read: (text) =>
    text === '' || PERCENT_SHAPE.test(text)
      ? { kind: 'value', value: parsePercentage(text) }
      : { kind: 'refused', message: 'Enter a percentage in digits 0-9' },
};

export function CurrencyCellEditor<R>(props: Props<R>) {
  return <NumberEditor {...props} settings={AMOUNT_SETTINGS} />;
}

export function PercentageEditor<R>(props: Props<R>) {
  return (
    <div className="bulk-entry-percentage-editor-wrapper">
      <NumberEditor {...props} settings={PERCENT_SETTINGS} />
      <span className="bulk-entry-percentage-symbol">%</span>
    </div>
  );
}

export interface DropdownOption {
  value: string;
  label: string;
  disabled?: boolean;
}

export interface DropdownEditorProps<R> extends Props<R> {
  options: readonly DropdownOption[];
  allowEmpty: boolean;
  placeholder: string;
  /** Turns the chosen option's text into the stored value (e.g. "true" to true). */
  toValue: (text: string) => unknown;
  toText: (value: unknown) => string;
}

export function DropdownEditor<R>({
  row,
  column,
  onRowChange,
  onClose,
  options,
  allowEmpty,
  placeholder,
  toValue,
  toText,
}: DropdownEditorProps<R>) {
  const ref = useRef<HTMLSelectElement>(null);
  useEffect(() => ref.current?.focus(), []);
  return (
    <select
      ref={ref}
      className="bulk-entry-dropdown-editor"
      value={toText(valueOf(row, column.key))}
      onChange={(event) => {
        const chosen = event.target.value;
        onRowChange(withValue(row, column.key, chosen === '' ? null : toValue(chosen)), true);
      }}
      onKeyDown={escapeCloses(onClose)}
    >
      {allowEmpty && <option value="">{placeholder}</option>}
      {options.map((option) => (
        <option key={option.value} value={option.value} disabled={option.disabled}>
          {option.label}
        </option>
      ))}
    </select>
  );
}
