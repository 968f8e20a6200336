export { EmptyState, type EmptyStateProps } from './EmptyState';
export { DeleteConfirmDialog, deleteFailureText, type DeleteConfirmDialogProps, type DeleteItemType } from './DeleteConfirmDialog';
export { CurrencyInput, type CurrencyInputProps } from './CurrencyInput';
export { useRefusedInsertions } from './useRefusedInsertions';
export { CurrencySelect, type CurrencySelectProps } from './CurrencySelect';
export {
  runBulkSave,
  type BulkDeletion,
  type BulkSaveActions,
  type BulkSaveEntry,
  type BulkSaveRecord,
  type BulkSaveResult,
} from './bulkSave';
export { bulkRequestOf, bulkStartingRows, type BulkRequest, type BulkStartingRow } from './bulkRows';
export { ItemFormModal, type ItemFormModalProps } from './ItemFormModal';
export { FormField, FormModal, inputClass, required, type FormFieldProps, type FormModalProps } from './FormModal';
export { useDialogSave, type DialogSave } from './useDialogSave';
export {
  itemFormOf,
  itemFormValues,
  newItemForm,
  validateItemForm,
  type ItemFieldErrors,
  type ItemFormState,
  type ItemFormValues,
} from './itemForm';
export {
  ClosingTotal,
  RecordCards,
  RecordPageHeader,
  RecordTotalCard,
  RollupLine,
  type AmountTone,
  type RecordCardsProps,
} from './RecordList';
export { buildCashFlowOverview, type CashFlowOverview, type CashFlowSources, type RollupEntry } from './cashFlowOverview';
export { converterToBase, recordAmountOf, totalInBase, type BaseTotal, type ToBase } from './baseTotals';
export { UnconvertedWarning, unconvertedText, unreadableText } from './UnconvertedWarning';
export { RecordPage, type RecordBulkEditorProps, type RecordDialogProps, type RecordPageFrame, type RecordPageKind, type RecordPageProps } from './RecordPage';
export { usePageCurrency } from './usePageCurrency';
export { amountColumnOf, amountStillUnread, shownText, textStillUnread, typedAmount, typedText } from './unreadableField';
