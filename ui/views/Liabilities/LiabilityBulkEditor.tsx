// Where the page hands its liabilities to the liability bulk grid. The grid
// itself is not part of this build yet, so nothing is shown while the page
// holds a bulk request.

import type { CurrencyCode, Liability } from '../../shared/domain';
import type { BulkRequest, BulkSaveEntry, BulkSaveResult } from '../../shared/forms';

export interface LiabilityBulkEditorProps {
  request: BulkRequest<Liability>;
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Liability>[]) => Promise<BulkSaveResult>;
}

export function LiabilityBulkEditor(_props: LiabilityBulkEditorProps) {
  return null;
}
