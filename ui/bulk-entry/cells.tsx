// Cell formatters, the row error badge and the column builders the four grids share.

import { useState } from 'react';
import { createPortal } from 'react-dom';
import { SelectColumn, type Column, type RenderCellProps } from 'react-data-grid';
import { ValidationSeverity, type UnreadableValues, type ValidationResult } from '../shared/domain';
import { formatWholeMoney, UNREADABLE, UNREADABLE_FIELD_HINT } from '../shared/format';
import { amountColumnOf, amountStillUnread } from '../shared/forms';
import {
  CurrencyCellEditor,
  DropdownEditor,
  PercentageEditor,
  TextCellEditor,
  type DropdownOption,
} from './cellEditors';
import type { BulkEntryRow } from './rowModel';

export type BulkColumn<T> = Column<BulkEntryRow<T>>;

const valueOf = (row: object, key: string): unknown => (row as Record<string, unknown>)[key];
const present = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const currencyOf = (row: object): string => {
  const code = valueOf(row, 'currency');
  return typeof code === 'string' ? code : 'USD';
};

export function CurrencyCell({ value, currency = 'USD' }: { value: number | null | undefined; currency?: string }) {
  if (!present(value)) return <span className="bulk-entry-cell-empty">—</span>;
  const text = formatWholeMoney(value, currency);
  return (
    <span className="bulk-entry-cell-currency" title={String(value)}>
      {text}
    </span>
  );
}

export function PercentageCell({ value }: { value: number | null | undefined }) {
  if (!present(value)) return <span className="bulk-entry-cell-empty">—</span>;
  const text = `${value.toFixed(2)}%`;
  return (
    <span className="bulk-entry-cell-percentage" title={text}>
      {text}
    </span>
  );
}

export function RowErrorIndicator({ errors }: { errors: readonly ValidationResult[] }) {
  // The tooltip goes to the document body beside the badge, since grid cells clip and contain their content.
  const [anchor, setAnchor] = useState<{ top: number; left: number } | null>(null);
  const messages = errors
    .filter((f) => f.severity === ValidationSeverity.ERROR)
    .map((f) => f.message || 'Invalid value');
  if (messages.length === 0) return null;
  return (
    <span
      className="bulk-entry-row-error-indicator"
      onMouseEnter={(event) => {
        const badge = event.currentTarget.getBoundingClientRect();
        setAnchor({ top: badge.top, left: badge.right + 8 });
      }}
      onMouseLeave={() => setAnchor(null)}
    >
      {messages.length}
      {anchor &&
        createPortal(
          <span className="bulk-entry-row-error-indicator-tooltip" role="tooltip" style={anchor}>
            <ul>
              {messages.map((message, index) => (
                <li key={index}>{message}</li>
              ))}
            </ul>
          </span>,
          document.body,
        )}
    </span>
  );
}

/** The selection and error columns every grid begins with. */
export function leadingColumns<T>(): BulkColumn<T>[] {
  const selection: BulkColumn<T> = {
    ...(SelectColumn as BulkColumn<T>),
    width: 35,
    minWidth: 35,
    maxWidth: 35,
    frozen: true,
    cellClass: 'bulk-entry-narrow-cell',
    headerCellClass: 'bulk-entry-narrow-cell',
  };
  const errorColumn: BulkColumn<T> = {
    key: '_errors',
    name: '',
    width: 36,
    minWidth: 36,
    maxWidth: 36,
    resizable: false,
    sortable: false,
    cellClass: 'bulk-entry-narrow-cell',
    headerCellClass: 'bulk-entry-narrow-cell',
    renderCell: ({ row }) => <RowErrorIndicator errors={row.validationErrors} />,
  };
  return [selection, errorColumn];
}

/** The cell of a value that could not be read: its stored value stays unless a new one is typed. */
function UnreadableCell() {
  return (
    <span className="bulk-entry-cell-unreadable" title={UNREADABLE_FIELD_HINT}>
      {UNREADABLE}
    </span>
  );
}

/** The text still holds the stored form of a value that could not be read. */
const isUnreadText = (row: object, value: unknown): boolean =>
  typeof value === 'string' &&
  Object.values((row as { unreadable?: UnreadableValues }).unreadable ?? {}).includes(value);

export function textColumn<T>(
  key: string,
  name: string,
  width: number,
  renderCell?: BulkColumn<T>['renderCell'],
): BulkColumn<T> {
  return {
    key,
    name,
    width,
    renderEditCell: TextCellEditor,
    renderCell: (props: RenderCellProps<BulkEntryRow<T>>) =>
      isUnreadText(props.row, valueOf(props.row, key)) ? (
        <UnreadableCell />
      ) : renderCell ? (
        renderCell(props)
      ) : (
        asText(valueOf(props.row, key))
      ),
  };
}

export function amountColumn<T>(key: string, name: string, width: number): BulkColumn<T> {
  return {
    key,
    name,
    width,
    renderEditCell: CurrencyCellEditor,
    renderCell: ({ row }: RenderCellProps<BulkEntryRow<T>>) =>
      amountStillUnread(
        row as { unreadable?: UnreadableValues },
        amountColumnOf(key),
        valueOf(row, key) as number | null,
      ) ? (
        <UnreadableCell />
      ) : (
        <CurrencyCell value={valueOf(row, key) as number | null | undefined} currency={currencyOf(row)} />
      ),
  };
}

export function percentColumn<T>(key: string, name: string, width: number): BulkColumn<T> {
  return {
    key,
    name,
    width,
    renderEditCell: PercentageEditor,
    renderCell: ({ row }: RenderCellProps<BulkEntryRow<T>>) =>
      amountStillUnread(
        row as { unreadable?: UnreadableValues },
        amountColumnOf(key),
        valueOf(row, key) as number | null,
      ) ? (
        <UnreadableCell />
      ) : (
        <PercentageCell value={valueOf(row, key) as number | null | undefined} />
      ),
  };
}

export interface DropdownSettings<T> {
  width: number;
  allowEmpty?: boolean;
  placeholder?: string;
  formatter?: BulkColumn<T>['renderCell'];
}

/** A cell's text: its value when that is a text, a number or a truth value; nothing otherwise. */
function asText(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' || typeof value === 'boolean' ? String(value) : '';
}

/** The label of the option the cell holds, as the list showed it; a value outside the list as it is. */
function optionLabel(options: readonly DropdownOption[], value: unknown): string {
  const text = asText(value);
  return options.find((option) => option.value === text)?.label ?? text;
}

export function createDropdownColumn<T>(
  key: string,
  name: string,
  options: readonly DropdownOption[],
  { width, allowEmpty = false, placeholder = 'Select...', formatter }: DropdownSettings<T>,
  toValue: (text: string) => unknown = (text) => text,
): BulkColumn<T> {
  return {
    key,
    name,
    width,
    renderEditCell: (props) => (
      <DropdownEditor
        {...props}
        options={options}
        allowEmpty={allowEmpty}
        placeholder={placeholder}
        toValue={toValue}
        toText={asText}
      />
    ),
    renderCell: formatter ?? (({ row }: RenderCellProps<BulkEntryRow<T>>) => optionLabel(options, valueOf(row, key))),
  };
}

export const codeOptions = (codes: readonly string[]): DropdownOption[] =>
  codes.map((code) => ({ value: code, label: code }));
export const labelledOptions = (pairs: readonly (readonly [string, string])[]): DropdownOption[] =>
  pairs.map(([value, label]) => ({ value, label }));
/** A category list in its enumeration's order, labelled from the domain's table. */
export const categoryOptions = (codes: readonly string[], labelOf: (code: string) => string): DropdownOption[] =>
  codes.map((value) => ({ value, label: labelOf(value) }));
