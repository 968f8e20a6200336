// The bulk grid of the liability, income and expense pages in its full-window
// box, configured by a small description of the kind: its row rules, title,
// columns and blank row.

import { useMemo } from 'react';

import type { CurrencyCode } from '../shared/domain';
import { getSupportedCurrencies } from '../shared/format';
import type { RecordBulkEditorProps } from '../shared/forms';
import { BulkEntryBox, BulkEntryEditor } from './BulkEntryEditor';
import type { DropdownOption } from './cellEditors';
import { amountColumn, codeOptions, createDropdownColumn, leadingColumns, textColumn, type BulkColumn } from './cells';
import { touchStartingRows, type BulkEntryKind, type BulkEntryRow } from './rowModel';

export interface ItemGridKind<T> {
  rows: BulkEntryKind<T>;
  title: string;
  /** Text the failure of the save request itself is logged with. */
  failureLogText: string;
  /** A hook: the columns, built from the records the kind links to. */
  useColumns: () => BulkColumn<T>[];
  newRow: (currency: CurrencyCode) => BulkEntryRow<T>;
}

export type ItemGridProps<T> = RecordBulkEditorProps<T>;

/** The columns hook of a kind whose columns link to other records (`useLinks` reads them from the store). */
export function linkingColumns<T, L>(useLinks: () => readonly L[], build: (links: readonly L[]) => BulkColumn<T>[]) {
  return function useColumns(): BulkColumn<T>[] {
    const links = useLinks();
    return useMemo(() => build(links), [links]);
  };
}

/** Row tools, then name, category, amount and currency: the columns every item grid starts with. */
export function itemColumns<T>(
  categories: readonly DropdownOption[],
  amountKey: keyof T & string,
  amountName: string,
): BulkColumn<T>[] {
  return [
    ...leadingColumns<T>(),
    textColumn<T>('name', 'Name *', 200),
    createDropdownColumn<T>('category', 'Category *', categories, { width: 150 }),
    amountColumn<T>(amountKey, amountName, 150),
    createDropdownColumn<T>('currency', 'Currency *', codeOptions(getSupportedCurrencies()), { width: 100 }),
  ];
}

export function ItemGrid<T>({ kind, request, ...props }: ItemGridProps<T> & { kind: ItemGridKind<T> }) {
  const columns = kind.useColumns();
  const startingRows = useMemo(() => touchStartingRows(request.rows), [request.rows]);
  return (
    <BulkEntryBox>
      <BulkEntryEditor<T>
        {...props}
        kind={kind.rows}
        title={kind.title}
        columns={columns}
        isEditMode={request.isEditMode}
        startingRows={startingRows}
        newRow={() => kind.newRow(props.portfolioCurrency)}
        failureLogText={kind.failureLogText}
      />
    </BulkEntryBox>
  );
}
