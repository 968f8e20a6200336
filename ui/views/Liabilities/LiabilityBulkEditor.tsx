// Where the page hands its liabilities to the liability bulk grid.

import { LIABILITY_GRID } from '../../bulk-entry/BulkLiabilityEntry';
import { ItemGrid, type ItemGridProps } from '../../bulk-entry/ItemGrid';
import type { Liability } from '../../shared/domain';

export type LiabilityBulkEditorProps = ItemGridProps<Liability>;

export function LiabilityBulkEditor(props: LiabilityBulkEditorProps) {
  return <ItemGrid kind={LIABILITY_GRID} {...props} />;
}
