// Where the page hands its expenses to the expense bulk grid.

import { EXPENSE_GRID } from '../../bulk-entry/BulkExpenseEntry';
import { ItemGrid, type ItemGridProps } from '../../bulk-entry/ItemGrid';
import type { Expense } from '../../shared/domain';

export type ExpenseBulkEditorProps = ItemGridProps<Expense>;

export function ExpenseBulkEditor(props: ExpenseBulkEditorProps) {
  return <ItemGrid kind={EXPENSE_GRID} {...props} />;
}
