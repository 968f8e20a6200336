// Where the page hands its incomes to the income bulk grid. The grid
// itself is not part of this build yet, so nothing is shown while the page
// holds a bulk request.

import type { CurrencyCode, Income } from '../../shared/domain';
import type { BulkRequest, BulkSaveEntry, BulkSaveResult } from '../../shared/forms';

export interface IncomeBulkEditorProps {
  request: BulkRequest<Income>;
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Income>[]) => Promise<BulkSaveResult>;
}

export function IncomeBulkEditor(_props: IncomeBulkEditorProps) {
  return null;
}
