// Where the page hands its expenses to the expense bulk grid. The grid
// itself is not part of this build yet, so nothing is shown while the page
// holds a bulk request.

import type { CurrencyCode, Expense } from '../../shared/domain';
import type { BulkRequest, BulkSaveEntry, BulkSaveResult } from '../../shared/forms';

export interface ExpenseBulkEditorProps {
  request: BulkRequest<Expense>;
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Expense>[]) => Promise<BulkSaveResult>;
}

export function ExpenseBulkEditor(_props: ExpenseBulkEditorProps) {
  return null;
}
