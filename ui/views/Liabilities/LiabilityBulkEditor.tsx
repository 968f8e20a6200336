// Where the page hands its liabilities to the liability bulk grid, shown in the full-window box.

import type { CurrencyCode, Liability } from '../../shared/domain';
import { BulkEntryBox } from '../../bulk-entry/BulkEntryEditor';
import { BulkLiabilityEntry } from '../../bulk-entry/BulkLiabilityEntry';
import type { BulkRequest, BulkSaveEntry, BulkSaveResult } from '../../shared/forms';

export interface LiabilityBulkEditorProps {
  request: BulkRequest<Liability>;
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Liability>[]) => Promise<BulkSaveResult>;
}

export function LiabilityBulkEditor({ request, ...props }: LiabilityBulkEditorProps) {
  return (
    <BulkEntryBox>
      <BulkLiabilityEntry {...props} isEditMode={request.isEditMode} existingLiabilities={request.rows} />
    </BulkEntryBox>
  );
}
