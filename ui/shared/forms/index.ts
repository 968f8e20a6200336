export { EmptyState, type EmptyStateProps } from './EmptyState';
export { DeleteConfirmDialog, type DeleteConfirmDialogProps, type DeleteItemType } from './DeleteConfirmDialog';
export { CurrencyInput, type CurrencyInputProps } from './CurrencyInput';
export { CurrencySelect, type CurrencySelectProps } from './CurrencySelect';
export {
  runBulkSave,
  type BulkDeletion,
  type BulkSaveActions,
  type BulkSaveEntry,
  type BulkSaveRecord,
  type BulkSaveResult,
} from './bulkSave';
