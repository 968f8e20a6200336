// The data grid of a bulk editor: rows keyed by rowId, row classes from the
// row states, a single click opening a cell's editor unless read-only.

import { DataGrid, type CellMouseArgs, type CellMouseEvent } from 'react-data-grid';
import 'react-data-grid/lib/styles.css';
import type { BulkColumn } from './cells';
import { rowClassOf, type BulkEntryRow } from './rowModel';

export interface BulkEntryGridProps<T> {
  rows: readonly BulkEntryRow<T>[];
  columns: readonly BulkColumn<T>[];
  onRowsChange: (rows: BulkEntryRow<T>[]) => void;
  selectedRows: ReadonlySet<string>;
  onSelectedRowsChange: (selected: Set<string>) => void;
  readOnly?: boolean;
  height?: string;
  className?: string;
}

const rowKey = <T,>(row: BulkEntryRow<T>) => row.rowId;

export function BulkEntryGrid<T>({
  rows,
  columns,
  onRowsChange,
  selectedRows,
  onSelectedRowsChange,
  readOnly = false,
  height = '100%',
  className,
}: BulkEntryGridProps<T>) {
  const gridColumns = columns.map((column) => ({
    resizable: true,
    sortable: false,
    ...column,
    editorOptions: { ...column.editorOptions, commitOnOutsideClick: true },
  }));
  const openOnClick = (args: CellMouseArgs<BulkEntryRow<T>>, _event: CellMouseEvent) => {
    if (!readOnly && args.column.renderEditCell) args.setActivePosition(true);
  };
  return (
    <div className={['bulk-entry-table-container', className].filter(Boolean).join(' ')} style={{ height }}>
      <DataGrid
        className="bulk-entry-grid"
        columns={gridColumns}
        rows={rows}
        rowKeyGetter={rowKey}
        rowHeight={35}
        headerRowHeight={40}
        enableVirtualization
        rowClass={(row) => rowClassOf(row)}
        selectedRows={selectedRows}
        onSelectedRowsChange={onSelectedRowsChange}
        onRowsChange={(next) => {
          if (!readOnly) onRowsChange(next);
        }}
        onCellClick={openOnClick}
        style={{ height: '100%' }}
      />
    </div>
  );
}
