export { EmptyState } from './EmptyState';
export { DeleteConfirmDialog, deleteFailureText } from './DeleteConfirmDialog';
export { CurrencyInput } from './CurrencyInput';
export { useRefusedInsertions } from './useRefusedInsertions';
export { CurrencySelect } from './CurrencySelect';
export { runBulkSave, type BulkSaveEntry, type BulkSaveResult } from './bulkSave';
export { bulkStartingRows, type BulkStartingRow } from './bulkRows';
export { ItemFormModal } from './ItemFormModal';
export { FormField, FormModal, inputClass, required } from './FormModal';
export { useDialogSave } from './useDialogSave';
export { useResetOnOpen } from './useResetOnOpen';
export { itemFormOf, newItemForm, type ItemFormState, type ItemFormValues } from './itemForm';
export { ClosingTotal, RecordCards, RecordTotalCard, RollupLine } from './RecordList';
export { buildCashFlowOverview, type CashFlowOverview } from './cashFlowOverview';
export { assetFlowsOf } from './assetFlows';
export { converterToBase, recordAmountOf, totalInBase, type ToBase } from './baseTotals';
export { UnconvertedWarning, unreadableText } from './UnconvertedWarning';
export { RecordPage, type RecordBulkEditorProps, type RecordPageKind } from './RecordPage';
export { usePageCurrency } from './usePageCurrency';
export {
  amountColumnOf,
  amountStillUnread,
  shownText,
  textStillUnread,
  typedAmount,
  typedText,
} from './unreadableField';
