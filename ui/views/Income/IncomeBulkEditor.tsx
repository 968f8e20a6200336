// Where the page hands its incomes to the income bulk grid.

import { INCOME_GRID } from '../../bulk-entry/BulkIncomeEntry';
import { ItemGrid, type ItemGridProps } from '../../bulk-entry/ItemGrid';
import type { Income } from '../../shared/domain';

export type IncomeBulkEditorProps = ItemGridProps<Income>;

export function IncomeBulkEditor(props: IncomeBulkEditorProps) {
  return <ItemGrid kind={INCOME_GRID} {...props} />;
}
