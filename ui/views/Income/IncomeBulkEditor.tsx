// Where the page hands its incomes to the income bulk grid, shown in the full-window box.

import type { CurrencyCode, Income } from '../../shared/domain';
import { BulkEntryBox } from '../../bulk-entry/BulkEntryEditor';
import { BulkIncomeEntry } from '../../bulk-entry/BulkIncomeEntry';
import type { BulkRequest, BulkSaveEntry, BulkSaveResult } from '../../shared/forms';

export interface IncomeBulkEditorProps {
  request: BulkRequest<Income>;
  portfolioId: string;
  portfolioCurrency: CurrencyCode;
  onClose: () => void;
  onSave: (entries: BulkSaveEntry<Income>[]) => Promise<BulkSaveResult>;
}

export function IncomeBulkEditor({ request, ...props }: IncomeBulkEditorProps) {
  return (
    <BulkEntryBox>
      <BulkIncomeEntry {...props} isEditMode={request.isEditMode} existingIncomes={request.rows} />
    </BulkEntryBox>
  );
}
