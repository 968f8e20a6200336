// The bulk grid of the liability, income and expense pages in its full-window
// box, configured by a small description of the kind: its row rules, title,
// columns and blank row.

import { useMemo } from 'react';

import type { CurrencyCode } from '../shared/domain';
import type { RecordBulkEditorProps } from '../shared/forms';
import { BulkEntryBox, BulkEntryEditor } from './BulkEntryEditor';
import type { BulkColumn } from './cells';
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
