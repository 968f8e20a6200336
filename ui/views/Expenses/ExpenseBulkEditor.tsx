// Where the page hands its expenses to the expense bulk grid, shown in the full-window box.

import type { CurrencyCode, Expense } from '../../shared/domain';
import { BulkEntryBox } from '../../bulk-entry/BulkEntryEditor';
import { BulkExpenseEntry } from '../../bulk-entry/BulkExpenseEntry';
import type { BulkRequest, BulkSaveEntry, BulkSaveResult } from '../../shared/forms';

export interface ExpenseBulkEditorProps {
  request: BulkRequest<Expense>;
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Expense>[]) => Promise<BulkSaveResult>;
}

export function ExpenseBulkEditor({ request, ...props }: ExpenseBulkEditorProps) {
  return (
    <BulkEntryBox>
      <BulkExpenseEntry {...props} isEditMode={request.isEditMode} existingExpenses={request.rows} />
    </BulkEntryBox>
  );
}
